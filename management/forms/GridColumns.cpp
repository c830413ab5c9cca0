#include "management/forms/GridColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>

#include <algorithm>
#include <numeric>
#include <vector>

namespace forms {

namespace {

// The rows whose values size a column: those on show and the ones near them, never a whole large
// table.
constexpr int RowsMeasured = 100;

// The widths that fit `available` when the natural ones do not: every column is cut to one limit,
// but none below its floor. The limit is the largest that fits.
std::vector<int> cutToFit(const std::vector<int> &natural, const std::vector<int> &floor, int available)
{
    const auto total = [&](int limit) {
        long sum = 0;
        for (std::size_t i = 0; i < natural.size(); ++i)
            sum += std::min(natural[i], std::max(limit, floor[i]));
        return sum;
    };
    int low = 0, high = *std::max_element(natural.begin(), natural.end());
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (total(middle) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    std::vector<int> widths(natural.size());
    for (std::size_t i = 0; i < natural.size(); ++i)
        widths[i] = std::min(natural[i], std::max(low, floor[i]));
    return widths;
}

class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView *grid)
        : QObject(grid), grid_(grid), viewport_(grid->viewport()), captions_(grid->horizontalHeader()->viewport())
    {
        grid->horizontalHeader()->setResizeContentsPrecision(RowsMeasured);
        viewport_->installEventFilter(this);
        captions_->installEventFilter(this);
        follow();
    }

    void fit()
    {
        follow();
        QAbstractItemModel *model = grid_->model();
        const int columns = model ? model->columnCount() : 0;
        if (userSized_ || fitting_ || columns == 0)
            return;
        fitting_ = true;
        measure(columns);
        const int available = grid_->viewport()->width();
        const long wanted = std::accumulate(natural_.begin(), natural_.end(), 0L);
        const std::vector<int> widths = wanted <= available ? natural_ : cutToFit(natural_, floor_, available);
        for (int c = 0; c < columns; ++c)
            if (!grid_->isColumnHidden(c))
                grid_->setColumnWidth(c, widths[c]);
        fittedWidth_ = available;
        fitting_ = false;
    }

protected:
    // The grid itself is not asked here: its parts still get events while it is being destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == captions_) {
            // A drag on the captions: the operator sizes the columns from now on.
            if (event->type() == QEvent::MouseButtonPress)
                userSized_ = true;
        } else if (watched == viewport_ && event->type() == QEvent::Resize && viewport_->width() != fittedWidth_) {
            fit();
        }
        return false;
    }

private:
    // The rows a column's width is measured on: the first one on show, and the last when more are
    // on show than are measured. Hidden, a grid measures from its first row down; shown, around the
    // rows on show, which is the same rows only from the top.
    struct Measured {
        int top = -1;
        int bottom = -1;
        bool shown = false;
        QFont font;
        bool operator==(const Measured &) const = default;
    };
    Measured measuredRows() const
    {
        const QHeaderView *rows = grid_->verticalHeader();
        Measured m;
        m.top = std::max(0, rows->visualIndexAt(0));
        const int bottom = rows->visualIndexAt(grid_->viewport()->height());
        m.bottom = bottom - m.top >= RowsMeasured ? bottom : -1;
        m.shown = m.top > 0 && grid_->isVisible();
        m.font = grid_->font();
        return m;
    }

    // Each column's natural width (its caption and the values of the rows measured) and its floor
    // (the caption): measured again only when the rows, their values or the rows measured changed, so
    // that a grid resized (shown, a window sized) lays out the widths it measured before.
    void measure(int columns)
    {
        const Measured rows = measuredRows();
        if (!stale_ && rows == measured_ && int(natural_.size()) == columns)
            return;
        QHeaderView *header = grid_->horizontalHeader();
        natural_.assign(size_t(columns), 0);
        floor_.assign(size_t(columns), 0);
        for (int c = 0; c < columns; ++c) {
            floor_[size_t(c)] = header->sectionSizeHint(c);
            natural_[size_t(c)] = std::max(floor_[size_t(c)], static_cast<QAbstractItemView *>(grid_)->sizeHintForColumn(c));
        }
        measured_ = rows;
        stale_ = false;
    }

    void changed()
    {
        stale_ = true;
        fit();
    }

    // Fits again whenever the grid's model gives other rows or columns; values changed in place are
    // measured at the next fit.
    void follow()
    {
        QAbstractItemModel *model = grid_->model();
        if (model == model_)
            return;
        if (model_)
            disconnect(model_, nullptr, this, nullptr);
        model_ = model;
        stale_ = true;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::changed);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::changed);
        const auto stale = [this] { stale_ = true; };
        connect(model, &QAbstractItemModel::dataChanged, this, stale);
        connect(model, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(model, &QAbstractItemModel::rowsMoved, this, stale);
        connect(model, &QAbstractItemModel::columnsInserted, this, stale);
        connect(model, &QAbstractItemModel::columnsRemoved, this, stale);
    }

    QTableView *grid_;
    QPointer<QWidget> viewport_;
    QPointer<QWidget> captions_;
    QPointer<QAbstractItemModel> model_;
    std::vector<int> natural_, floor_;
    Measured measured_;
    bool stale_ = true;
    int fittedWidth_ = -1;
    bool fitting_ = false;
    bool userSized_ = false;
};

} // namespace

void fitColumns(QTableView *grid)
{
    (new ColumnFitter(grid))->fit();
}

} // namespace forms
