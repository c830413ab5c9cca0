// The controls the back office's windows are built of: controls named as the shop's documents name
// them, read-only boxes and grids, button arrays and rows, code boxes, and the reading of a box's
// number.
#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <initializer_list>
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

// A control bearing the name the shop's documents give it ("txtDate1", "cmdBox(0)").
template <class Widget, class... Args>
Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// The number a box's text begins with, as the forms read amounts and quantities ("12.5kg" is 12.5,
// text without a number 0).
double numberIn(const QLineEdit *box);

// An outer-code box: letters (turned into capitals) and digits only, and at most one character,
// the last one typed: a key that passes first empties the box, and Backspace empties it.
void singleCharacterBox(QLineEdit *box);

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

// The large program name heading the About and support windows.
QLabel *programTitle(QWidget *parent);
// "cmdOK": the default button that closes the window (Escape closes it as well).
QPushButton *okButton(const QString &caption, QDialog *dialog);

} // namespace forms
