#include "management/forms/GridColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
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
        QHeaderView *header = grid_->horizontalHeader();
        const int columns = model ? model->columnCount() : 0;
        if (userSized_ || fitting_ || columns == 0)
            return;
        fitting_ = true;
        std::vector<int> natural(columns), floor(columns);
        for (int c = 0; c < columns; ++c) {
            floor[c] = header->sectionSizeHint(c);
            natural[c] = std::max(floor[c], static_cast<QAbstractItemView *>(grid_)->sizeHintForColumn(c));
        }
        const int available = grid_->viewport()->width();
        const long wanted = std::accumulate(natural.begin(), natural.end(), 0L);
        const std::vector<int> widths = wanted <= available ? natural : cutToFit(natural, floor, available);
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
    // Fits again whenever the grid's model gives other rows or columns.
    void follow()
    {
        QAbstractItemModel *model = grid_->model();
        if (model == model_)
            return;
        if (model_)
            disconnect(model_, nullptr, this, nullptr);
        model_ = model;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fit);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::fit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::fit);
    }

    QTableView *grid_;
    QPointer<QWidget> viewport_;
    QPointer<QWidget> captions_;
    QPointer<QAbstractItemModel> model_;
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
