/*
 * Implements a cell's combo box whose list shows several text columns per row plus a check box,
 * all drawn by the box. LoadListData copies the grid's list data for the cell into rows_ and
 * columnTexts_, and each list item's data holds its index in rows_. Both ColumnsDelegate and
 * paintEvent call DrawItem, which lays out the columns through ColumnFrames. The constructor makes
 * current the first row whose text in some column equals the cell's text. Choosing a row writes
 * its first column into the cell under the grid's lock and notifies the grid; Enter or a real
 * focus loss closes the box once.
 */
#include "reportcontrol/grid/window/editors/CInComboBox.h"

#include "reportcontrol/grid/window/CTableCtrl.h"
#include "reportcontrol/grid/model/CellObjects.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/window/editors/InPlaceWindow.h"
#include "reportcontrol/grid/window/GridCellObjects.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

#include <algorithm>

namespace vorlyn {
namespace {

// The list's items are drawn by the box itself.
class ColumnsDelegate final : public QStyledItemDelegate {
public:
    explicit ColumnsDelegate(CInComboBox &box) : QStyledItemDelegate(&box), box_(box) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A focused row is drawn as selected, the same as a selected one.
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        box_.DrawItem(*painter, option.rect, index.row(), selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Every row is ItemHeight tall, whatever its text.
        return {QStyledItemDelegate::sizeHint(option, index).width(), box_.ItemHeight()};
    }

private:
    CInComboBox &box_;
};

} // namespace

CInComboBox::CInComboBox(const EditorStart &start)
    : QComboBox(start.grid.viewport()), grid_(&start.grid), cell_(start.cell.id())
{
    setObjectName(QStringLiteral("CInComboBox"));
    setProperty("childId", start.childId);
    // Rows are the cell's height less 2 pixels, but never under 8: a 20-pixel cell gives 18 and a
    // 6-pixel cell gives 8.
    itemHeight_ = std::max(start.rect.height() - 2, 8);
    setItemDelegate(new ColumnsDelegate(*this));
    setGeometry(start.rect);
    show();
    setFocus(Qt::OtherFocusReason);
    LoadListData(start.grid.cellObjects().FindComboDataByCell(cell_));
    // No row is current until a match is found, so a cell text that no row carries leaves the box
    // empty.
    setCurrentIndex(-1);
    if (!rows_.empty()) {
        const QString text = start.cell.m_strText;
        // Columns are tried in order, and within a column the rows from the top. A column-0 match
        // therefore wins over an earlier row that matches only in column 1.
        for (int c = 0; c < columns_; ++c) {
            const auto hit = std::find_if(rows_.begin(), rows_.end(), [&](const RowRecord &r) { return r.texts[c] == text; });
            if (hit != rows_.end()) {
                setCurrentIndex(int(hit - rows_.begin()));
                break;
            }
        }
    }
    connect(this, &QComboBox::activated, this, &CInComboBox::onActivated);
}

void CInComboBox::LoadListData(const ComboData *list)
{
    // A cell without list data leaves the box as it was.
    if (!list)
        return;
    // A list of more columns than the box keeps shows its first five.
    columns_ = std::clamp(list->columnCount, 0, kMaxColumns);
    hidden_ = list->hiddenColumn;
    style_ = list->style;
    // Check boxes are turned on and closedUp_ is cleared, so no row is drawn checked until the
    // list has closed.
    checkBoxes_ = true;
    closedUp_ = -1;
    clear();
    rows_.clear();
    for (QStringList &texts : columnTexts_)
        texts.clear();
    // row.value(c) gives an empty string for a column the row lacks, so every row fills all
    // columns_ columns.
    for (const QStringList &row : list->rows)
        for (int c = 0; c < columns_; ++c)
            AddColumnText(row.value(c), c);
}

void CInComboBox::AddColumnText(const QString &text, int column)
{
    // A column-0 text starts a new row: it adds the list item and stores the row's index as its
    // item data, which GetItemText reads.
    if (column == 0) {
        addItem(text);
        rows_.push_back({});
        setItemData(count() - 1, int(rows_.size()) - 1);
    }
    columnTexts_[column].append(text);
    // A text for a later column goes to the last row started. Before any row exists, it lands only
    // in columnTexts_.
    if (!rows_.empty())
        rows_.back().texts[column] = text;
}

QString CInComboBox::GetItemText(int index, int column) const
{
    if (index < 0 || index >= count() || column < 0 || column >= kMaxColumns)
        return {};
    const QVariant row = itemData(index);
    // An item without a valid row index gives an empty text.
    if (!row.isValid() || row.toInt() < 0 || row.toInt() >= int(rows_.size()))
        return {};
    return rows_[row.toInt()].texts[column];
}

int CInComboBox::columnWidth(int column) const
{
    // A column is as wide as its first-row text plus 12 pixels, so all rows use the first row's
    // widths; an empty first text gives 12.
    return fontMetrics().horizontalAdvance(columnTexts_[column].value(0)) + 12;
}

std::vector<std::pair<int, int>> CInComboBox::ColumnFrames(const QRect &rect, int index) const
{
    std::vector<std::pair<int, int>> frames;
    int left = rect.left() + 1;
    for (int c = 0; c < columns_; ++c) {
        // Hidden columns and empty texts get no frame and no width. The last column, when shown,
        // stretches to the right edge less 1.
        const bool shown = c != hidden_ && !GetItemText(index, c).isEmpty();
        if (c == columns_ - 1) {
            if (shown)
                frames.emplace_back(left, rect.right() - 1);
            break;
        }
        if (!shown)
            continue;
        const int width = columnWidth(c);
        frames.emplace_back(left, left + width);
        left += width;
    }
    return frames;
}

void CInComboBox::DrawItem(QPainter &painter, const QRect &rect, int index, bool selected) const
{
    auto draw = [&](bool asSelected, int checkLeft, bool checked) {
        const QPalette &pal = palette();
        if (asSelected)
            painter.fillRect(QRect(QPoint(rect.left() + 1, rect.top()), QPoint(rect.right() - 2, rect.bottom())),
                             pal.color(QPalette::Highlight));
        else
            painter.fillRect(rect, pal.color(QPalette::Base));
        painter.setPen(pal.color(asSelected ? QPalette::HighlightedText : QPalette::Text));
        const std::vector<std::pair<int, int>> frames = ColumnFrames(rect, index);
        std::size_t shown = 0;
        // Frames are built with the same shown test as here, so frames[shown] belongs to column c.
        for (int c = 0; c < columns_ && shown < frames.size(); ++c) {
            const QString text = GetItemText(index, c);
            if (c == hidden_ || text.isEmpty())
                continue;
            const auto &[left, right] = frames[shown++];
            const QRect frame(QPoint(left, rect.top()), QPoint(right, rect.bottom()));
            if (style_ == ComboData::kFramedStyle)
                qDrawShadeRect(&painter, frame, pal, true, 1);
            // The last column's text starts 4 pixels in, the others 2.
            const int inset = c == columns_ - 1 ? 4 : 2;
            const QRect textRect(QPoint(left + inset, rect.top() + 1), frame.bottomRight());
            if (style_ == ComboData::kFramedStyle)
                painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
            else
                painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
        }
        if (checkBoxes_) {
            QStyleOptionButton box;
            box.rect = QRect(QPoint(checkLeft, rect.top()), QPoint(rect.right() + 1, rect.bottom()));
            box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
        }
    };
    // A selected row draws its check box one pixel further right and checked; other rows draw it
    // unchecked.
    if (selected)
        draw(true, rect.right() - 16, true);
    else
        draw(false, rect.right() - 17, false);
    // The row current when the list last closed is drawn again, unselected with its box checked.
    // If that row is also selected, this second pass paints over the highlight.
    if (checkBoxes_ && index == closedUp_)
        draw(false, rect.right() - 17, true);
}

void CInComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The closed box draws the current row left of a 16-pixel arrow strip, as selected while it
    // has the focus.
    if (currentIndex() >= 0)
        DrawItem(painter, rect().adjusted(0, 0, -16, 0), currentIndex(), hasFocus());
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(rect().right() - 15, 0, 16, height());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void CInComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // closedUp_ records the row that is current as the list closes, and DrawItem shows that row
    // checked.
    closedUp_ = currentIndex();
    setCurrentIndex(closedUp_);
}

void CInComboBox::onActivated(int index)
{
    if (!grid_)
        return;
    {
        // The lock covers only the write, and the grid is notified after the lock is released.
        auto lock = grid_->Lock();
        if (TableCell *cell = grid_->table().cellById(cell_))
            cell->m_strText = GetItemText(index, 0);
    }
    grid_->OnInComboBoxChanged(this, index);
}

void CInComboBox::keyPressEvent(QKeyEvent *event)
{
    QComboBox::keyPressEvent(event);
    // The keys of the box stay with it; Enter hands the focus back to the grid, which closes it.
    event->accept();
    if (handBackOnEnter(*event, grid_))
        closeSelf();
}

void CInComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // The open list takes the focus for a while: that is no leaving.
    if (event->reason() == Qt::PopupFocusReason || (view() && view()->isVisible()))
        return;
    closeSelf();
}

void CInComboBox::closeSelf()
{
    // closing_ keeps closeInPlaceWindow to one call, even when both Enter and a focus loss reach
    // here.
    if (closing_)
        return;
    closing_ = true;
    closeInPlaceWindow(grid_, this, cell_);
}

} // namespace vorlyn
