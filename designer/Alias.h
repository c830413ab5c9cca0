// Alias, the cell alias dialog: a second report control beside five buttons, of which only "取消"
// acts (it closes the dialog). Opened without waiting from "设置单元格别名".
#pragma once

#include <QDialog>

namespace com {
class ControlHost;
}

namespace ledgeron {

class Alias : public QDialog {
    Q_OBJECT

public:
    explicit Alias(QWidget *parent = nullptr);

    com::ControlHost *vorlyn1() const { return vorlyn1_; }

private:
    com::ControlHost *vorlyn1_ = nullptr;
};

} // namespace ledgeron
