/*
 * Implements the date cell's in-place picker and the conversion between a cell's 年月日 text and a
 * QDate. The constructor parses the cell text to choose the opening date. It filters the calendar
 * popup's window, so that the popup showing and hiding drive OnDropDown and OnCloseUp. It also
 * connects dateChanged to OnDateChanged, which writes the formatted date back under the grid's
 * lock. Enter or a real loss of focus ends the editor through closeSelf, which the closing_ flag
 * limits to one call.
 */
#include "reportcontrol/grid/window/editors/CInCellDateEdit.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/editors/InPlaceWindow.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

namespace vorlyn {
namespace {

// A decimal number by the usual leading-digits rule: blanks, a sign, digits; 0 for none.
int leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    // Parsing stops at the first non-digit. Once the value reaches 100000000 no further digit is
    // taken, so the largest value built is 999999999, which fits an int.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return int(negative ? -value : value);
}

} // namespace

QDate parseCellDate(const QString &text)
{
    const qsizetype year = text.indexOf(u'年');
    const qsizetype month = text.indexOf(u'月');
    const qsizetype day = text.indexOf(u'日');
    // All three signs must be present and in year, month, day order, each found at its first
    // occurrence. A text such as "5月2024年1日" returns an invalid date, so the editor opens on
    // today.
    if (year < 0 || month < 0 || day < 0 || month < year || day < month)
        return {};
    // Each part is the leading number of the text between two signs: "2024年3月5日" gives 2024, 3 and
    // 5. QDate stays invalid for numbers that name no day, such as month 13.
    return QDate(leadingNumber(QStringView(text).left(year)), leadingNumber(QStringView(text).mid(year + 1, month - year - 1)),
                 leadingNumber(QStringView(text).mid(month + 1, day - month - 1)));
}

QString formatCellDate(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

CInCellDateEdit::CInCellDateEdit(const EditorStart &start)
    : QDateEdit(start.grid.viewport()), grid_(&start.grid), cell_(start.cell.id())
{
    setObjectName(QStringLiteral("CInCellDateEdit"));
    setProperty("childId", start.childId);
    setCalendarPopup(true);
    setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    setMinimumDate(QDate(100, 1, 1));
    const QDate named = parseCellDate(start.cell.m_strText);
    setDate(named.isValid() ? named : QDate::currentDate());
    setGeometry(start.rect);
    // The popup's window is watched so that its Show and Hide events report the calendar opening
    // and closing.
    calendarWidget()->window()->installEventFilter(this);
    connect(this, &QDateEdit::dateChanged, this, &CInCellDateEdit::OnDateChanged);
    show();
    setFocus(Qt::OtherFocusReason);
}

bool CInCellDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == calendarWidget()->window()) {
        if (event->type() == QEvent::Show)
            OnDropDown();
        else if (event->type() == QEvent::Hide)
            OnCloseUp();
    }
    // The base filter still sees every event, so the date edit's own popup handling is unchanged.
    return QDateEdit::eventFilter(watched, event);
}

void CInCellDateEdit::OnDropDown() { dropped_ = true; }

void CInCellDateEdit::OnCloseUp()
{
    dropped_ = false;
    // Once closing has begun, hiding the calendar must not pull the focus back to an editor that
    // is going away.
    if (closing_)
        return;
    setFocus(Qt::OtherFocusReason);
    if (grid_)
        grid_->viewport()->update();
}

void CInCellDateEdit::OnDateChanged()
{
    if (!grid_)
        return;
    // The cell is looked up by id and written while the lock is held. If the cell no longer
    // exists, nothing is written.
    auto lock = grid_->Lock();
    if (TableCell *cell = grid_->table().cellById(cell_))
        cell->m_strText = formatCellDate(date());
}

void CInCellDateEdit::keyPressEvent(QKeyEvent *event)
{
    QDateEdit::keyPressEvent(event);
    // The key is accepted after the base handling, so it does not travel on to the grid.
    event->accept();
    if (handBackOnEnter(*event, grid_))
        closeSelf();
}

void CInCellDateEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    // Losing the focus to the open calendar, or to any popup, does not count as leaving the cell,
    // so the editor stays open.
    if (dropped_ || event->reason() == Qt::PopupFocusReason)
        return;
    closeSelf();
}

void CInCellDateEdit::closeSelf()
{
    // closing_ makes closeInPlaceWindow run once, even if both Enter and a focus loss call here.
    if (closing_)
        return;
    closing_ = true;
    closeInPlaceWindow(grid_, this, cell_);
}

} // namespace vorlyn
