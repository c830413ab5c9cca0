/*
 * Helpers for criteria windows: filling "<code> <name>" drop-down lists from a SELECT, reading the
 * chosen code, building date boxes, and checking a begin/end date range. Dates are read by
 * readDate and written back by dateText.
 */
#include "management/forms/Criteria.h"

#include "management/forms/Dates.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace forms {

namespace {

class DateRewriter : public QObject {
public:
    // The filter is a child of the box, so it is deleted with the box.
    explicit DateRewriter(QLineEdit *box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            rewriteDate(static_cast<QLineEdit *>(watched));
        // Returning false lets the focus-out reach the box as usual after the rewrite.
        return false;
    }
};

} // namespace

void rewriteDateOnLeaving(QLineEdit *box) { new DateRewriter(box); }

void rewriteDate(QLineEdit *box)
{
    const std::optional<QDate> date = readDate(box->text());
    // Text that cannot be read as a date clears the box.
    box->setText(date ? dateText(*date) : QString());
}

void fillChoices(QComboBox *list, db::Database &db, const QString &all, const QString &select)
{
    list->clear();
    if (!all.isEmpty())
        list->addItem(all);
    // A snapshot is opened for reading only; it is closed when the loop's scope ends.
    for (db::Recordset rs = db.openRecordset(select, {}, db::RecordsetType::Snapshot); !rs.eof(); rs.moveNext())
        list->addItem(rs.value(0).toString() + QLatin1Char(' ') + rs.value(1).toString());
    // The first entry is chosen; an empty list gets index -1, which chosenCode reads as no code.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

QString chosenCode(const QComboBox *list, int width, bool hasAll)
{
    // With hasAll, index 0 is the "all" entry and gives an empty code.
    if (list->currentIndex() < 0 || (hasAll && list->currentIndex() == 0))
        return {};
    // For example, with width 2, "01 Shop" gives "01".
    return list->currentText().left(width);
}

QLineEdit *dateBox(const QString &name, const QString &date)
{
    auto *box = named<QLineEdit>(name, date);
    helpers::KeyFilter::install(box, helpers::KeyFilter::Date);
    helpers::SelectAllOnFocus(box);
    fitsCharacters(box, 10); // "yyyy-mm-dd" whole
    return box;
}

bool checkDateRange(QWidget *form, const QString &title, QLineEdit *begin, QLineEdit *end, const DateRangeMessages &messages)
{
    const auto refuse = [&](QLineEdit *box, const QString &message) {
        ui::message(form, message, title, ui::Buttons::Ok, ui::Icon::Information);
        box->setFocus();
        box->selectAll();
        return false;
    };
    // The begin box is fully checked (empty, then unreadable) before the end box is looked at.
    const struct {
        QLineEdit *box;
        const QString &empty;
        const QString &bad;
    } boxes[] = {{begin, messages.emptyBegin, messages.badBegin}, {end, messages.emptyEnd, messages.badEnd}};
    for (const auto &b : boxes) {
        // With blankIsEmpty, a box holding only spaces gets the empty message rather than the
        // bad-date one.
        if (messages.blankIsEmpty ? b.box->text().trimmed().isEmpty() : b.box->text().isEmpty())
            return refuse(b.box, b.empty);
        if (!readDate(b.box->text()))
            return refuse(b.box, b.bad);
    }
    for (QLineEdit *box : {begin, end})
        box->setText(dateText(*readDate(box->text())));
    return true;
}

} // namespace forms
