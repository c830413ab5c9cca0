// 网络站点: the station's site code, the folder of the server's Mis and the warehouse of its sales,
// written into the station's Serial row for the till's next start.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace setvane {

class Wlzd : public QDialog {
    Q_OBJECT
public:
    explicit Wlzd(QWidget *parent = nullptr);

private:
    void networkClicked(bool networked);
    void save();

    QCheckBox *chkWl_;
    QLineEdit *txtName_;
    QLineEdit *txtPath_;
    QLineEdit *txtPosId_;
    QLineEdit *txtCk_;
};

} // namespace setvane
