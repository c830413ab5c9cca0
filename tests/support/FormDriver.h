// Drives a real window as a user does, finding every control by its object name: types into boxes
// key by key, clicks visible and enabled buttons, picks grid rows with the mouse and triggers menu
// actions through the menu's own connection.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text; a list of them one after another, joined by "⏎".
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << l.join(QStringLiteral("⏎")).toStdString(); }

namespace testing_support {

// The control of that name inside the window; fails the test (and returns nullptr) when none.
template <class Widget>
Widget *control(QWidget *form, const QString &name)
{
    auto *w = form->findChild<Widget *>(name);
    EXPECT_NE(w, nullptr) << "no control " << name.toStdString() << " in " << form->objectName().toStdString();
    return w;
}

// A text of that many different double-width characters (two display columns each), from `first` on.
QString doubleWidthText(int characters, QChar first = QChar(u'商'));

// Puts the focus into the text box (one line or several), selects and deletes what it holds, then
// types the text.
void type(QWidget *form, const QString &box, const QString &text);
// Types the text key by key into whatever has the box's focus: a character outside ASCII arrives
// as the text of a key without a key code, as an input method delivers it.
void typeKeys(QWidget *box, const QString &text);
// Chooses the entry of the drop-down list by its text; fails the test when the list has no such
// entry.
void choose(QWidget *form, const QString &list, const QString &entry);
inline void choose(QWidget &form, const QString &list, const QString &entry) { choose(&form, list, entry); }
// Clicks the button with the mouse; fails the test when it is hidden or disabled.
void click(QWidget *form, const QString &button);
// Clicks into the row of the grid (a QAbstractItemView), in its first column.
void pickRow(QWidget *form, const QString &grid, int row);
// Double-clicks the row of the grid in its first column, as the window system delivers it: press,
// release, double click, release.
void doubleClickRow(QWidget *form, const QString &grid, int row);
// Triggers the window's menu action of that name, as a click on the menu item does; fails the test
// when the action is hidden or disabled.
void trigger(QWidget *window, const QString &action);

} // namespace testing_support
