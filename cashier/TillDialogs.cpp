/*
 * Gives the till's small dialogs their shared parts: a focus-colouring filter, a common body of
 * field frame and 确定/退出 buttons with an Enter chain, a grid number delegate, a key filter for code
 * boxes, and helpers that turn model notices and drawer progress into message boxes and label
 * text. DialogBody's constructor only makes and names the controls, and finish must run after the
 * caller has put its fields into fields(), because colourFocus and the Enter chain reach only the
 * controls that exist by then. tellerFor is the one route from a Notice to ui::message, and
 * showSettlementError and openCashDrawer both go through it.
 */
#include "cashier/TillDialogs.h"

#include "cashier/model/BillCommit.h"
#include "cashier/model/TillPrinter.h"
#include "platform/ui/Ui.h"

#include "platform/db/Recordset.h"
#include "platform/secret/Password.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLocale>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QStyle>

namespace till {
namespace {

// Colours a box or button while it has the focus and restores its colour when it loses it.
class FocusColour : public QObject {
public:
    // Parented to the dialog, so one filter serves all of its controls and is destroyed with it;
    // an invalid buttonColour means a button goes back to the application palette's button colour.
    FocusColour(QWidget *dialog, QColor buttonColour) : QObject(dialog), buttonColour_(buttonColour) {}

protected:
    // Only focus events change anything, and the filter always returns false, so every event still
    // reaches the control.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        // The cast holds only because colourFocus installs the filter on widgets alone.
        auto *widget = static_cast<QWidget *>(watched);
        // Text boxes and item views colour their Base role, the area typed or listed in; every
        // other control, the buttons, colours its Button role.
        const bool box = qobject_cast<QLineEdit *>(widget) != nullptr || qobject_cast<QAbstractItemView *>(widget) != nullptr;
        const QPalette::ColorRole role = box ? QPalette::Base : QPalette::Button;
        QPalette p = widget->palette();
        // Focus in takes the focus colour. Focus out gives boxes and uncoloured buttons the
        // application's colour for their class, and gives a coloured button its buttonColour
        // again.
        if (event->type() == QEvent::FocusIn)
            p.setColor(role, focusColour());
        else if (box || !buttonColour_.isValid())
            p.setColor(role, QApplication::palette(widget).color(role));
        else
            p.setColor(role, buttonColour_);
        widget->setPalette(p);
        return false;
    }

private:
    QColor buttonColour_;
};

} // namespace

QString programTitle() { return QStringLiteral("【LumoraTillora】"); }

QString programName() { return QStringLiteral("LumoraTillora"); }

QColor focusColour() { return QColor(0x00, 0xC0, 0xC0); }

// Reaches only the controls that are children of the dialog when this runs, and all of them share
// one filter owned by the dialog. With a valid buttonColour the buttons are painted with it at
// once, so they look the same before their first focus out.
void colourFocus(QWidget *dialog, const QColor &buttonColour)
{
    auto *filter = new FocusColour(dialog, buttonColour);
    for (QLineEdit *box : dialog->findChildren<QLineEdit *>())
        box->installEventFilter(filter);
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        view->installEventFilter(filter);
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        button->installEventFilter(filter);
        if (buttonColour.isValid()) {
            QPalette p = button->palette();
            p.setColor(QPalette::Button, buttonColour);
            button->setPalette(p);
        }
    }
}

bool passwordMatches(db::Recordset &operators, const QString &code, const QString &password)
{
    // An unknown code is checked against a hash of no one's password, so that it takes as long to
    // refuse as a wrong password and the answer does not tell which codes exist.
    const bool found = operators.findFirst(QStringLiteral("操作员 = ?"), {code});
    const QString hash = found ? operators.value(QStringLiteral("密码")).toString()
                               : secret::dummyHash(secret::Strength::Operator);
    // verifyPassword runs first and in every case; found is tested only after it, so an unknown
    // code never skips the check.
    return secret::verifyPassword(hash, password) && found;
}

// Only makes and names A, B and the two buttons; nothing is laid out until finish.
DialogBody::DialogBody(QDialog *dialog)
    : dialog_(dialog), a_(named<QFrame>(QStringLiteral("A"), dialog)), b_(named<QFrame>(QStringLiteral("B"), dialog)),
      ok_(named<QPushButton>(QStringLiteral("cmdOK(0)"), QStringLiteral("确定(&O)"), dialog)),
      exit_(named<QPushButton>(QStringLiteral("cmdOK(1)"), QStringLiteral("退出(&X)"), dialog))
{
    // 退出 rejects the dialog; nothing here connects 确定.
    QObject::connect(exit_, &QPushButton::clicked, dialog, &QDialog::reject);
}

// Runs colourFocus and builds the Enter chain over the controls present now, so the fields must
// already be in A.
void DialogBody::finish(std::initializer_list<QWidget *> enterChain, const QColor &buttonColour)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(exit_);
    auto *layout = new QVBoxLayout(dialog_);
    layout->addWidget(a_);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog exactly as large as its contents, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    helpers::EtchFrame(a_, b_);
    colourFocus(dialog_, buttonColour);

    auto *chain = new helpers::EnterChain(dialog_);
    for (QWidget *box : enterChain)
        chain->add(box);
    // 确定 closes the chain: Enter on it clicks it.
    chain->add(ok_, [ok = ok_] {
        ok->click();
        return false;
    });
    // With an empty chain, the focus stays where Qt puts it.
    if (enterChain.size() > 0)
        (*enterChain.begin())->setFocus();
}

NumberFormat::NumberFormat(const QString &format, QObject *parent) : QStyledItemDelegate(parent), format_(format) {}

QString NumberFormat::displayText(const QVariant &value, const QLocale &locale) const
{
    // Nulls and values that are not numbers are shown as the base delegate shows them.
    if (value.isNull() || !value.canConvert<double>())
        return QStyledItemDelegate::displayText(value, locale);
    // Going through Currency rounds the value as Currency::toFixed does before any text is made.
    const db::Currency amount = db::Currency::fromDouble(value.toDouble());
    if (format_ == QStringLiteral("Standard")) {
        // Standard uses en-US grouping with two decimals, so 1234.5 becomes "1,234.50".
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount.toFixed(2).toDouble(), 'f', 2);
    }
    // Any other format gives as many decimals as it has characters after its point: in "0.000" the
    // point is at 1 and the size is 5, so 5 - 1 - 1 = 3 decimals. A format without a point gives
    // 0.
    const int point = int(format_.indexOf(QLatin1Char('.')));
    return amount.toFixed(point < 0 ? 0 : int(format_.size()) - point - 1);
}

void formatColumn(QAbstractItemView *view, int column, const QString &format)
{
    // The delegate is parented to the view, which frees it.
    view->setItemDelegateForColumn(column, new NumberFormat(format, view));
}

bool codeBoxKey(QLineEdit *box, QKeyEvent *key)
{
    // Keys without text, or with Ctrl or Alt, are left to the box.
    if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = key->text()[0];
    // Quotes, the blank and any non-ASCII character are swallowed: the function returns true and
    // inserts nothing.
    if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char(' ') || c.unicode() > 0x7f)
        return true;
    // A lower-case ASCII letter is inserted as its capital and the original key is swallowed;
    // every other key, digits and capitals among them, goes on as typed.
    if (c.isLower()) {
        box->insert(QString(c.toUpper()));
        return true;
    }
    return false;
}

QPixmap tillPicture()
{
    // The style's standard computer icon at 32×32.
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32);
}

Tell tellerFor(QWidget *parent)
{
    // The teller keeps the raw parent pointer, so it must not outlive that window. A notice marked
    // as information gets the information icon, and any other notice gets no icon.
    return [parent](const Notice &notice) {
        ui::message(parent, notice.text, notice.title, ui::Buttons::Ok,
                    notice.information ? ui::Icon::Information : ui::Icon::None);
    };
}

void showSettlementError(QWidget *parent, std::exception_ptr failure) { tellerFor(parent)(settlementError(failure)); }

std::function<void(DrawerState)> drawerProgressIn(QWidget *form)
{
    // The label is looked up once, when the callback is made; a null form or a window without
    // lblMess still gets a callback, one that changes no text.
    QLabel *lblMess = form ? form->findChild<QLabel *>(QStringLiteral("lblMess")) : nullptr;
    return [lblMess](DrawerState state) {
        switch (state) {
        case DrawerState::Opening:
            if (lblMess)
                lblMess->setText(QStringLiteral("正在开启钱箱，请检查打印机是否开启！"));
            // The label shows before the port is written, which may take a while.
            QCoreApplication::processEvents();
            break;
        case DrawerState::Open:
            if (lblMess)
                lblMess->setText(QStringLiteral("钱箱已开启！"));
            break;
        // A failure empties the label; the failure's own text is left to the teller.
        case DrawerState::Failed:
            if (lblMess)
                lblMess->clear();
            break;
        }
    };
}

// The same window is both the parent of the failure boxes and the source of the progress label.
void openCashDrawer(QWidget *form) { TillPrinter::instance().OpenCashDrawer(tellerFor(form), drawerProgressIn(form)); }

} // namespace till
