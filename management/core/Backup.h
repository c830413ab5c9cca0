// 数据文件备份: copies the main database into the program folder under the business date.
#pragma once

#include "management/core/CopyWindow.h"

class Backup : public CopyWindow {
    Q_OBJECT
public:
    explicit Backup(QWidget *parent = nullptr);

protected:
    bool copy() override;
    void reportDone() override;
};
