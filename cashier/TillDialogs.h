// What the till's windows share: its title, the texts of a failure, the look of its dialogs (the
// focus colour) and the picture its menu and About box are tiled with.
#pragma once

#include "cashier/model/Notice.h"
#include "cashier/model/TillPrinter.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>

#include <exception>
#include <initializer_list>
#include <utility>

class QAbstractItemView;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QFrame;
class QPushButton;
class QWidget;

namespace db {
class Error;
class Recordset;
}

namespace till {

// "【LumoraTillora】": the title of the till's own message boxes.
QString programTitle();
// The program's name without brackets, as the refusals of the menu show it.
QString programName();

// The back colour of the control that has the focus (&HC0C000).
QColor focusColour();

// Gives the dialog's text boxes, lists, grids and buttons the focus colour while they have the focus; on losing
// it a box takes the window colour again and a button `buttonColour` (an invalid colour: the
// button face).
void colourFocus(QWidget *dialog, const QColor &buttonColour = {});

// Whether the operators' recordset has the code with this password (stored as a hash): the login's
// and the password change's one test. Moves to the operator's row when it has the code. One
// password check either way, so that the time of the answer does not tell which codes exist.
bool passwordMatches(db::Recordset &operators, const QString &code, const QString &password);

// The body the till's small dialogs share: their fields in frame A (B its etched shadow) above the
// buttons cmdOK(0) "确定(&O)" and cmdOK(1) "退出(&X)", the focus colours, and Enter leading through
// the boxes to 确定, which it clicks. 退出 and Esc reject the dialog.
class DialogBody {
public:
    explicit DialogBody(QDialog *dialog);
    // The frame the caller puts its fields and their layout into.
    QFrame *fields() const { return a_; }
    QPushButton *ok() const { return ok_; }
    QPushButton *exit() const { return exit_; }
    // Lays the body out once the fields are in A. A button that loses the focus takes buttonColour.
    void finish(std::initializer_list<QWidget *> enterChain, const QColor &buttonColour);

private:
    QDialog *dialog_;
    QFrame *a_;
    QFrame *b_;
    QPushButton *ok_;
    QPushButton *exit_;
};

// Shows a grid column's numbers in a format of the shop's forms: "0.00", "0.000" (fixed decimals,
// halves away from zero) or "Standard" (thousands grouped, two decimals).
class NumberFormat : public QStyledItemDelegate {
public:
    NumberFormat(const QString &format, QObject *parent);
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QString format() const { return format_; }

private:
    QString format_;
};
void formatColumn(QAbstractItemView *view, int column, const QString &format);

// The keys of a box that takes goods codes, barcodes and mnemonics: quotes, blanks and double-byte
// characters are dropped and letters typed as capitals. True when the key has been dealt with.
bool codeBoxKey(QLineEdit *box, QKeyEvent *key);

// The small picture the menu and the About box tile their background with.
QPixmap tillPicture();

// A control bearing the name the shop's documents give it ("cmdOK(0)", "txtYear").
template <class Widget, class... Args>
Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// Shows the model's notices in information boxes over the window (none: over the active one).
Tell tellerFor(QWidget *parent);

// "未知错误！\r\n\r\n错误信息：[n][text]" under "收银管理": how the settlement shows a failure.
void showSettlementError(QWidget *parent, std::exception_ptr failure);

// The drawer's progress in the window's label lblMess (when it has one).
std::function<void(DrawerState)> drawerProgressIn(QWidget *form);
// Opens the cash drawer for a window: its label lblMess (when it has one) shows the progress and a
// failure is shown in a box.
void openCashDrawer(QWidget *form);

} // namespace till
