/*
 * Builds the points card dialog: one card number box in an etched frame, with no close button in
 * the title bar and reject turned into nothing, so Esc and closing do nothing and only Enter in
 * the box ends the dialog. Each showing clears the box and puts the focus in it, and cardNumber
 * gives the trimmed text afterwards.
 */
#include "cashier/Yqk.h"

#include "cashier/TillDialogs.h"
#include "cashier/model/TillSettings.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace till {

Yqk::Yqk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Yqk"));
    setWindowTitle(QStringLiteral("请输入卡号或刷卡    [积分卡]"));
    // CustomizeWindowHint with only the title hint leaves the title bar without its close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *A = named<QFrame>(QStringLiteral("A"), this);
    auto *B = named<QFrame>(QStringLiteral("B"), this);
    txtKh_ = named<QLineEdit>(QStringLiteral("txtKh"), A);
    // The box keeps the focus colour all the time rather than through colourFocus.
    QPalette p = txtKh_->palette();
    p.setColor(QPalette::Base, focusColour());
    txtKh_->setPalette(p);
    // Typing is for shops that allow it; elsewhere the number comes from the card reader.
    txtKh_->setReadOnly(!TillSettings.ManualCardNumber);
    // The dialog filters the box's keys itself to catch Enter.
    txtKh_->installEventFilter(this);
    auto *row = new QHBoxLayout(A);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(new QLabel(QStringLiteral("卡号"), A));
    row->addWidget(txtKh_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(A);
    // The one box makes a narrow dialog: it is as wide as its title needs to show whole.
    layout->addItem(new QSpacerItem(ui::titleWidth(windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    helpers::EtchFrame(A, B);
}

// The text is trimmed, so a box holding only blanks counts as empty, meaning no points card.
QString Yqk::cardNumber() const { return txtKh_->text().trimmed(); }

// Left empty, so Esc and every other reject leave the dialog open.
void Yqk::reject() {}

void Yqk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Clearing on each show keeps a number from an earlier showing from being handed back when the
    // dialog is reused.
    txtKh_->clear();
    txtKh_->setFocus();
}

bool Yqk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtKh_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter both accept, even when the box is empty, and the key is
        // consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace till
