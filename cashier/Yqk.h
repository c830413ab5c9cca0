// The points card dialog ("请输入卡号或刷卡    [积分卡]"): Enter hands the card number back; it
// cannot be closed otherwise, and an empty number means no points card.
#pragma once

#include <QDialog>

class QLineEdit;

namespace till {

class Yqk : public QDialog {
    Q_OBJECT
public:
    explicit Yqk(QWidget *parent = nullptr);

    QString cardNumber() const;

    // Every other way out is refused: the dialog only ends by Enter.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *txtKh_;
};

} // namespace till
