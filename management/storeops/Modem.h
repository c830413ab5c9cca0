// Modem管理: the modem's port and line settings, tested with "AT" before they may be saved.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QSerialPort;

class Modem : public QDialog {
    Q_OBJECT
public:
    explicit Modem(QWidget *parent = nullptr);
    ~Modem() override;

private:
    void test();
    void save();
    QString settingsText() const;

    QComboBox *cboCk_;
    QComboBox *cboPtl_;
    QComboBox *cboXy_;
    QComboBox *cboSjw_;
    QComboBox *cboTzw_;
    QComboBox *cboLl_;
    QGroupBox *fraPort_;
    QPushButton *cmdSave_;
    QSerialPort *comCk_;
};
