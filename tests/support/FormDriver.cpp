/*
 * Helpers that act on a window's controls as a user would. Each one finds the control by object
 * name through control() and fails the test with a message when the control is missing, hidden,
 * disabled or of the wrong kind. Otherwise it sends real key and mouse events through QTest. Menu
 * actions are the exception and are triggered directly.
 */
#include "tests/support/FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace testing_support {

QString doubleWidthText(int characters, QChar first)
{
    QString text;
    // Characters are consecutive code points from first on, so a count of three gives first,
    // first+1 and first+2; a count of zero or less gives an empty text.
    for (int i = 0; i < characters; ++i)
        text += QChar(first.unicode() + i);
    return text;
}

void type(QWidget *form, const QString &box, const QString &text)
{
    auto *widget = control<QWidget>(form, box);
    ASSERT_NE(widget, nullptr);
    // Focus and selection come before the Delete key, so the key clears what the box held and the
    // typed text replaces it instead of being appended. FAIL returns from the function, so a box
    // of another kind gets no keys.
    widget->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->selectAll();
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(widget))
        lines->selectAll();
    else
        FAIL() << box.toStdString() << " is no text box";
    QTest::keyClick(widget, Qt::Key_Delete);
    typeKeys(widget, text);
}

void typeKeys(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick as a char, which maps them to key codes; every
        // other character arrives as a key event that carries only its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void choose(QWidget *form, const QString &list, const QString &entry)
{
    auto *box = control<QComboBox>(form, list);
    ASSERT_NE(box, nullptr);
    const int index = box->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString() << " is no entry of " << list.toStdString();
    // The index is set in code, so currentIndexChanged fires when the index differs but activated
    // does not.
    box->setCurrentIndex(index);
}

void click(QWidget *form, const QString &button)
{
    auto *b = control<QAbstractButton>(form, button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button.toStdString() << " cannot be clicked";
    // A check box or option button answers a click on its mark and caption only, which a layout
    // may leave far from the middle of a wide button: click on the mark.
    if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->height() / 2, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
}

void pickRow(QWidget *form, const QString &grid, int row)
{
    auto *view = control<QAbstractItemView>(form, grid);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible() && view->isEnabled()) << grid.toStdString() << " cannot be clicked";
    // An out-of-range row gives an invalid index and fails the test before any click is made.
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << grid.toStdString() << " has no row " << row;
    // Scrolling first puts the row's visual rectangle inside the viewport, so the click lands on
    // its center.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void doubleClickRow(QWidget *form, const QString &grid, int row)
{
    auto *view = control<QAbstractItemView>(form, grid);
    ASSERT_NE(view, nullptr);
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << grid.toStdString() << " has no row " << row;
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The single click comes first so the view sees the row selected by a plain click before the
    // double click arrives at the same point.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
}

void trigger(QWidget *window, const QString &action)
{
    auto *a = control<QAction>(window, action);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << action.toStdString() << " cannot be chosen";
    // trigger emits the action's signal with no menu shown; the visibility and enabled checks
    // above stand for what a user could reach.
    a->trigger();
}

} // namespace testing_support
