#include "tests/support/FormDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace testing_support {

QString doubleWidthText(int characters, QChar first)
{
    QString text;
    for (int i = 0; i < characters; ++i)
        text += QChar(first.unicode() + i);
    return text;
}

void type(QWidget *form, const QString &box, const QString &text)
{
    auto *edit = control<QLineEdit>(form, box);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeKeys(edit, text);
}

void typeKeys(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void click(QWidget *form, const QString &button)
{
    auto *b = control<QAbstractButton>(form, button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button.toStdString() << " cannot be clicked";
    QTest::mouseClick(b, Qt::LeftButton);
}

void pickRow(QWidget *form, const QString &grid, int row)
{
    auto *view = control<QAbstractItemView>(form, grid);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible() && view->isEnabled()) << grid.toStdString() << " cannot be clicked";
    const QModelIndex index = view->model()->index(row, 0);
    ASSERT_TRUE(index.isValid()) << grid.toStdString() << " has no row " << row;
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void trigger(QWidget *window, const QString &action)
{
    auto *a = control<QAction>(window, action);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << action.toStdString() << " cannot be chosen";
    a->trigger();
}

} // namespace testing_support
