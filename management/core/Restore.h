// 数据文件恢复: copies the backup of the current business date back over the main database.
#pragma once

#include "management/forms/CopyWindow.h"

class Restore : public forms::CopyWindow {
    Q_OBJECT
public:
    explicit Restore(QWidget *parent = nullptr);

protected:
    bool copy() override;
    void reportDone() override;
};
