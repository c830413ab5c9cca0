// What the criteria windows share: drop-down lists whose first entry means "all" and whose other
// entries read "<code> <name>", date boxes typed through the date filter, and the checks of a range
// of two dates.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace db {
class Database;
}

namespace forms {

// Fills the list: `all` first (none when empty), then "<code> <name>" of the first two columns of
// each row of the SELECT; the first entry is chosen.
void fillChoices(QComboBox *list, db::Database &db, const QString &all, const QString &select);

// The code of the chosen entry: its first `width` characters; empty for the "all" entry (when the
// list has one) and for an empty list.
QString chosenCode(const QComboBox *list, int width, bool hasAll = true);

// A date box showing `date`: keys pass the date filter, the box selects its text on focus and is
// at least wide enough for a whole "yyyy-mm-dd".
QLineEdit *dateBox(const QString &name, const QString &date);

// Makes the box rewrite its text when it loses the focus: a date as "yyyy-mm-dd", any other text
// cleared. Also callable at once (a button that acts without taking the focus from the box).
void rewriteDateOnLeaving(QLineEdit *box);
void rewriteDate(QLineEdit *box);

// The messages of a range's checks, in the order they are made.
struct DateRangeMessages {
    QString emptyBegin;
    QString badBegin;
    QString emptyEnd;
    QString badEnd;
    bool blankIsEmpty = true; // a box of blanks counts as empty; false: only a box without text
};

// Checks the two boxes in that order: empty (or blank), then no date. A failure is told (information icon,
// `title`) and the box gets the focus with its text selected; on success both boxes are rewritten
// "yyyy-mm-dd". The order of the two dates is not tested.
bool checkDateRange(QWidget *form, const QString &title, QLineEdit *begin, QLineEdit *end, const DateRangeMessages &messages);

} // namespace forms
