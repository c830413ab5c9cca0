// What the settings program's dialogs share: its title, the station's files in the program folder,
// the write of a station settings row and the texts of a failure.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QPushButton;
class QWidget;

namespace serial {
class Error;
}

namespace setvane {

// "Setvane": the title of the program's own message boxes.
QString programTitle();

// The station's file of that name ("Mis", "Misb_bak") in the program folder.
QString stationFile(const QString &name);
// Opens the station's Mis in the program folder.
db::Database openStation();

// The till may hold the station's files open, and a file replaced under an open connection loses
// what that connection writes: throws InUse (3356) unless every named station file that exists can
// be had exclusively now.
void requireFree(std::initializer_list<const char *> names);

// "in '<path>'": names a table of another database file in a statement. The path is a file name the
// layer attaches, not SQL: an apostrophe in it stays part of the name.
QString inFile(const QString &path);

// "[number][description]" of a device failure, as the messages show it (db::Error::detail for a
// database failure).
QString errorDetail(const serial::Error &error);

// The columns of a station settings row and their new values.
using RowValues = std::vector<std::pair<QString, db::Value>>;

// Writes the values into the single row of a station settings table (every row: the statement has
// no filter), then says "数据写入成功！". A text wider than its column, a table without its row and
// a database that cannot be written are told instead and nothing is written. Returns whether it
// was written.
bool writeStationRow(QWidget *form, const QString &table, const RowValues &values);

// The look every dialog of the program shares: 宋体 12 point, centred on its owner.
void dialogLook(QDialog *dialog, const QString &caption);

// The dialog's buttons in one row, pushed to the right. Enter on a button clicks it; none is the
// dialog's default, so Enter in a box clicks nothing unless the dialog says where it goes.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons);

// A frame of two options named <name>(0) and <name>(1), one above the other; the first is chosen.
struct OptionPair {
    QGroupBox *frame;
    QRadioButton *first;
    QRadioButton *second;
};
OptionPair optionPair(QWidget *parent, const QString &caption, const QString &name, const QString &firstCaption,
                      const QString &secondCaption);

// A control bearing the name the shop's documents give it ("chkWl", "optPtype(1)").
template <class Widget, class... Args>
Widget *named(const QString &name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}

} // namespace setvane
