// What the back office's own windows share: dates as the shop writes them, database failures and
// the hourglass.
#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class QAbstractItemModel;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace core {

// Reads a date as the operators type it: year, month and day joined by "-", "/" or "." (the date
// boxes turn "." and "*" into "-"), with or without leading zeros. Blanks around it are ignored.
std::optional<QDate> readDate(const QString &text);
// A date as the databases store it: "yyyy-mm-dd".
QString dateText(const QDate &date);

// "[number][description]" of a database failure, as the error messages show it.
QString errorDetail(const db::Error &error);
// Whether a failure means that another program holds the file.
bool isInUse(const db::Error &error);

// A control bearing the name the shop's documents give it ("txtDate1", "cmdBox(0)").
template <class Widget, class... Args>
Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

// A grid that only shows its model's rows: no editing, one whole row selected at a time.
QTableView *readOnlyGrid(const QString &name, QAbstractItemModel *model, QWidget *parent);
// The buttons in one row, pushed to the right.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons);

// The large program name heading the About and support windows.
QLabel *programTitle(QWidget *parent);
// "cmdOK": the default button that closes the window (Escape closes it as well).
QPushButton *okButton(const QString &caption, QDialog *dialog);

// Keeps rectangle b as the etched shadow of the frame a (ShadowShape mode 2) wherever the layout
// puts a.
void etchedFrame(QWidget *a, QWidget *b);

// Shows the hourglass pointer for its lifetime.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace core
