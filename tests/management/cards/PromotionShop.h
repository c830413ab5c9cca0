// A seeded shop with promotion windows, and the moves a clerk makes on the promotion forms.
#pragma once

#include "tests/support/BackOffice.h"

#include <QDialog>

#include <memory>

namespace testing_support {

// A promotion window as 促销时间表 stores it.
struct Window {
    const char *number, *start, *end, *firstDate, *lastDate, *kind;
    double minimum = 0;
};

class PromotionTest : public FormTest {
protected:
    void addWindows(std::initializer_list<Window> windows) const;
    // A special-price, gift or bill goods row of a window, as another PC might have added it.
    void addSpecialGoods(const QString &window, const QString &code, double price) const;
    void addBoughtGoods(const QString &window, const QString &code, int quantity) const;
    void addGift(const QString &window, const QString &bought, const QString &code, int quantity) const;
    void addBillGift(const QString &window, const QString &code, int quantity) const;

    // The form of that name from the back office's form table, shown and made the active window,
    // so that boxes lose their focus as the clerk moves on.
    std::unique_ptr<QDialog> open(const QString &name);
    QList<QStringList> rows(const QString &sql) const { return shop_.rows(sql); }
};

// The form of that name from the back office's form table, shown and made the active window.
std::unique_ptr<QDialog> openForm(const QString &name);
// Puts the grid on the row whose first column reads `first`, with a click.
void pickFirst(QDialog &form, const QString &grid, const QString &first);
// The values a grid holds in one column, top to bottom, as text.
QStringList column(QDialog &form, const QString &grid, int column);
// Presses Enter in the widget that has the focus.
void pressEnter(QDialog &form);
// The object name of the widget that has the focus.
QString focused(QDialog &form);

} // namespace testing_support
