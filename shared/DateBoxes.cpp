/*
 * Creates three digit-only line edits for year, month and day on one parent, adds them to a row
 * with their unit labels, and turns their text back into a date. The boxes and labels belong to
 * that parent widget. DateBoxes keeps only raw pointers to the boxes, so it must not be used after
 * the parent is deleted.
 */
#include "shared/DateBoxes.h"

#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace helpers {
namespace {

QLineEdit *digitBox(const char *name, int value, QWidget *parent)
{
    auto *box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(QString::fromLatin1(name));
    // Any run of digits is accepted, including none. An empty box reads as 0 in read and gives an
    // invalid date there.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    box->setValidator(new QRegularExpressionValidator(digits, box));
    return box;
}

} // namespace

DateBoxes::DateBoxes(QWidget *parent, const QDate &date)
    : year_(digitBox("txtYear", date.year(), parent)), month_(digitBox("txtMonth", date.month(), parent)),
      day_(digitBox("txtDay", date.day(), parent))
{
}

void DateBoxes::addTo(QHBoxLayout *row) const
{
    for (const auto &[box, unit] : {std::pair{year_, "年"}, std::pair{month_, "月"}, std::pair{day_, "日"}}) {
        row->addWidget(box);
        // Each label goes on its box's parent, so it is deleted together with the boxes.
        row->addWidget(new QLabel(QString::fromUtf8(unit), box->parentWidget()));
    }
}

std::optional<QDate> DateBoxes::read(QWidget *dialog) const
{
    // toInt gives 0 for empty text, and QDate is invalid when any field is out of range, such as
    // month 13 or day 30 in February. The year test then refuses a year typed as 23.
    const QDate date(year_->text().toInt(), month_->text().toInt(), day_->text().toInt());
    if (date.isValid() && date.year() >= 1000)
        return date;
    ui::message(dialog, QStringLiteral("日期信息输入错误！"), QStringLiteral("【设置日期】"), ui::Buttons::Ok, ui::Icon::Warning);
    year_->setFocus();
    return std::nullopt;
}

} // namespace helpers
