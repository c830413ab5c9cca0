// Three boxes in which a date is typed as its year, month and day, the way the till's date
// confirmation and the settings program's bill repair ask for one.
#pragma once

#include <QDate>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace helpers {

class DateBoxes {
public:
    // Creates txtYear, txtMonth and txtDay on the parent, showing the date's year, month and day as
    // plain numbers (no leading zeros). The boxes take the digits 0 to 9 only.
    DateBoxes(QWidget *parent, const QDate &date);

    QLineEdit *year() const { return year_; }
    QLineEdit *month() const { return month_; }
    QLineEdit *day() const { return day_; }

    // Adds the boxes to the row, each followed by its label "年", "月", "日".
    void addTo(QHBoxLayout *row) const;

    // The typed date. When year-month-day is no date, or the year has fewer than four digits (a
    // slip, not the year 3), the user is told "日期信息输入错误！" under "【设置日期】", the year box
    // gets the focus and the result is empty.
    std::optional<QDate> read(QWidget *dialog) const;

private:
    QLineEdit *year_;
    QLineEdit *month_;
    QLineEdit *day_;
};

} // namespace helpers
