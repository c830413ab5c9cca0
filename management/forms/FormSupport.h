// What the back office's windows share: control names, dates as the shop writes them, the error box
// of a database failure and fixed dialogs.
#pragma once

#include "management/forms/ValueTexts.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QAbstractItemModel;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace forms {

// Reads a date as the operators type it: year, month and day joined by "-", "/" or "." (the date
// boxes turn "." and "*" into "-"), with or without leading zeros. Blanks around it are ignored.
std::optional<QDate> readDate(const QString &text);
// A date as the databases store it: "yyyy-mm-dd".
QString dateText(const QDate &date);

// The one box of a database failure that a form does not handle otherwise: "未知错误！" with the
// number and description, information icon, titled "【title】" (the form's own title by default).
void showError(QWidget *form, const db::Error &error, const QString &title = {});

// The look of the maintenance forms: the font "宋体" at 12 points, a fixed frame, the form in
// RGB(192,192,192) and, with `teal`, the edit frame in RGB(0,128,128) with light labels.
void maintenanceLook(QDialog *form, QWidget *frame, bool teal);

// Gives a dialog the size its layout asks for (at least its minimum size) and a fixed frame: no
// resizing, no maximise or minimise box, only the title and the close box. The dialog keeps to what
// its layout asks for: a list filled or a text set afterwards grows it.
void fixDialogSize(QDialog *dialog);

// Places a large form over the inner area of the main window `parent` (the goods, supplier,
// customer and stock bill forms, the monitor and the charts): its frame fills that area, from
// `leftTwips` right of its left edge, so that the form covers neither the menu nor the status bar
// and ends at the screen's edges where the main window does. Without a main window the form is
// 1000 × 680 pixels, 600 twips below the screen's top, as far as the screen holds it.
void placeOverMainWindow(QDialog *form, QWidget *parent, int leftTwips = 0);

// The number a box's text begins with, as the forms read amounts and quantities ("12.5kg" is 12.5,
// text without a number 0).
double numberIn(const QLineEdit *box);

// An outer-code box: letters (turned into capitals) and digits only, and at most one character,
// the last one typed: a key that passes first empties the box, and Backspace empties it.
void singleCharacterBox(QLineEdit *box);

// A control bearing the name the shop's documents give it ("txtDate1", "cmdBox(0)").
template <class Widget, class... Args>
Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// A box that only shows a value: read-only, and passed over by Tab and the Enter chain.
QLineEdit *readOnlyBox(const QString &name, QWidget *parent);

// The button of a control array, "<array>(<index>)", that Enter never fires by itself.
QPushButton *arrayButton(const QString &array, int index, const QString &caption, QWidget *parent);

// A grid that only shows its model's rows: no editing, one whole row selected at a time.
QTableView *readOnlyGrid(const QString &name, QAbstractItemModel *model, QWidget *parent);
// Enter on the grid, or a double-click on one of its rows, calls `choose` (the pick lists' way of
// taking a row). The filter lives as long as the grid.
void onRowChosen(QTableView *grid, std::function<void()> choose);
// The buttons in one row, pushed to the right. Each keeps its place when hidden, so that a button
// shown or hidden as the form's state changes never moves another under the operator's mouse.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons);
// Runs `then` for a box that lost the focus for `reason`: at once, or, when a mouse press moved the
// focus, once that click is over, so that a message shown on leaving a box does not take the
// release of the click meant for the control pressed.
void afterLeaving(QWidget *form, Qt::FocusReason reason, std::function<void()> then);
// A control that keeps its place in its layout while it is hidden: the place stays empty.
void keepsPlaceWhenHidden(QWidget *control);
// A box at least wide enough to show `characters` digits of its font whole.
void fitsCharacters(QLineEdit *box, int characters);
// A box exactly as wide as `characters` digits of its font need (an hour, a minute).
void holdsCharacters(QLineEdit *box, int characters);

// The large program name heading the About and support windows.
QLabel *programTitle(QWidget *parent);
// "cmdOK": the default button that closes the window (Escape closes it as well).
QPushButton *okButton(const QString &caption, QDialog *dialog);

} // namespace forms
