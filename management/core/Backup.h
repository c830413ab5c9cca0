// 数据文件备份: copies the main database into the program folder under the business date.
#pragma once

#include "management/forms/CopyWindow.h"

class Backup : public forms::CopyWindow {
    Q_OBJECT
public:
    explicit Backup(QWidget *parent = nullptr);

protected:
    bool copy() override;
    void reportDone() override;
};
