/*
 * Builds the six sales charts from one table of kinds. ChartCriteria collects a shop with either a
 * date range and till or a year (and month), checks them, and opens the chart window that its
 * subclass makes. SalesChartWindow reads those conditions back through chartQuery when it is
 * prepared, opens the rows on its data grid, then copies each row's label and figures into both
 * the bar chart and the line chart. Three checkable buttons switch among three stacked frames that
 * hold the bar chart, the line chart and the grid. Every choice that differs by chart is read from
 * the ChartKind row that the SalesChart value indexes.
 */
#include "management/reports/SalesCharts.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/chart/Chart.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace reports {

namespace {

// What tells the six charts apart.
struct ChartKind {
    // Object name of the criteria window; window is the chart window's object name, and caption is
    // the title both windows share.
    const char *criteria;
    const char *window;
    const char *caption;
    // Chooses the criteria boxes, the row fields and labels, and the number of rows the charts are
    // built with.
    ChartQuery::Period period;
    // Adds cost and gross profit as series and grid columns beside revenue.
    bool withCost;
    // Object name given to the data control's grid.
    const char *grid;
    const char *title; // after the year (and month) on both charts; none on the day charts
    int left;          // the window's distance from the main window's left edge, in twips
    // When set, the chart window gets minimise, maximise and close buttons and its size stays
    // free; otherwise its size is fixed as laid out.
    bool sizable;
};

// Indexed by int(SalesChart), so the rows must stay in the order Day1, Day2, Month1, Month2,
// Year1, Year2.
const ChartKind kChartKinds[] = {
    {"Rxstjt11", "Rxstjt12", "日销售统计图<一>", ChartQuery::Day, false, "DBGrid1", nullptr, 0, false},
    {"Rxstjt21", "Rxstjt22", "日销售统计图<二>", ChartQuery::Day, true, "DBGrid1", nullptr, 0, false},
    {"Yxstjt11", "Yxstjt12", "月销售统计图<一>", ChartQuery::Month, false, "DBGrid1", "销售收入统计图", 50, false},
    {"Yxstjt21", "Yxstjt22", "月销售统计图<二>", ChartQuery::Month, true, "DBGrid10", "营业状况统计图", 0, false},
    {"Nxstjt11", "Nxstjt12", "年销售统计图<一>", ChartQuery::Year, false, "DBGrid1", "年销售收入统计图", 0, false},
    {"Nxstjt21", "Nxstjt22", "年销售统计图<二>", ChartQuery::Year, true, "DBGrid10", "年营业状况统计图", 0, true},
};

const ChartKind &chartKind(SalesChart chart) { return kChartKinds[int(chart)]; }

// The colour painted behind both windows, their frames and the charts.
const QColor Background(233, 231, 211);

QStringList seriesOf(const ChartKind &kind)
{
    // Series names, in the same order as the value fields from fieldsOf, so series n shows value
    // field n.
    return kind.withCost ? QStringList{QStringLiteral("收入"), QStringLiteral("成本"), QStringLiteral("毛利")}
                         : QStringList{QStringLiteral("收入")};
}

// The fields of the chart's rows: the row's label, then revenue (and cost and profit).
QStringList fieldsOf(const ChartKind &kind)
{
    // Month rows name their date and figures differently from day and year rows. Without cost,
    // mid(0, 2) keeps only the label and the revenue.
    QStringList fields = kind.period == ChartQuery::Month
                             ? QStringList{QStringLiteral("记帐日期"), QStringLiteral("合计"), QStringLiteral("成本"), QStringLiteral("毛利")}
                             : QStringList{QStringLiteral("统计时间"), QStringLiteral("销售收入"), QStringLiteral("销售成本"),
                                           QStringLiteral("销售毛利")};
    return kind.withCost ? fields : fields.mid(0, 2);
}

QStringList captionsOf(const ChartKind &kind)
{
    // Grid headings: the three figure captions are the same for all periods, and only the label
    // column differs.
    QStringList captions = {kind.period == ChartQuery::Month ? QStringLiteral("记帐日期") : QStringLiteral("统计时间"),
                            QStringLiteral("销售收入"), QStringLiteral("销售成本"), QStringLiteral("销售毛利")};
    return kind.withCost ? captions : captions.mid(0, 2);
}

int designedRows(const ChartKind &kind)
{
    // The row count the charts are built with: 24 for day charts, 31 for month charts, 12 for year
    // charts. prepare later sets the count to the rows actually read.
    return kind.period == ChartQuery::Day ? 24 : kind.period == ChartQuery::Month ? 31 : 12;
}

// A row's label on the charts: its hour, its day of the month, or its month.
QString rowLabel(const ChartKind &kind, const db::Recordset &row)
{
    switch (kind.period) {
    case ChartQuery::Day:
        return row.value(QStringLiteral("统计时间")).toString();
    case ChartQuery::Month:
        // Keeps the last two characters of 记帐日期, the day of the month: a date ending in "07" gives
        // the label "07".
        return row.value(QStringLiteral("记帐日期")).toString().right(2);
    case ChartQuery::Year:
        break;
    }
    // Year rows show the month number with 月 after it, so 统计时间 "5" gives "5月".
    return row.value(QStringLiteral("统计时间")).toString() + QStringLiteral("月");
}

void paintBackground(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Background);
    w->setPalette(p);
    // Without auto-fill, the palette's Window colour is not painted behind the widget.
    w->setAutoFillBackground(true);
}

} // namespace

// --- Criteria ------------------------------------------------------------------------------------

ChartCriteria::ChartCriteria(SalesChart chart, QWidget *parent)
    : CriteriaForm(QString::fromUtf8(chartKind(chart).criteria), QString::fromUtf8(chartKind(chart).caption), parent), chart_(chart)
{
    const ChartKind &kind = chartKind(chart);
    // Every kind has a shop box. The other boxes depend on the period and stay null when they are
    // not made, which chartQuery relies on.
    cboShop_ = shopList();
    addRow(QStringLiteral("分    店"), cboShop_);
    enterChain().add(cboShop_);
    if (kind.period == ChartQuery::Day) {
        txtBegin_ = dateBox(QStringLiteral("txtBegin"));
        txtEnd_ = dateBox(QStringLiteral("txtEnd"));
        cboPos_ = tillList();
        addRangeRow(QStringLiteral("销售日期"), txtBegin_, txtEnd_);
        addRow(QStringLiteral("网络站点"), cboPos_);
        enterChain().add(txtBegin_).add(txtEnd_).add(cboPos_);
    } else {
        txtYear_ = textBox(QStringLiteral("txtYear"));
        helpers::KeyFilter::install(txtYear_, helpers::KeyFilter::Numeric);
        // The year starts as the first four characters of the business date.
        txtYear_->setText(AppInfo.BusinessDate.left(4));
        QList<QWidget *> fields = {txtYear_, new QLabel(QStringLiteral("年"))};
        enterChain().add(txtYear_);
        if (kind.period == ChartQuery::Month) {
            QStringList months;
            for (int m = 1; m <= 12; ++m)
                months << QStringLiteral("%1 月").arg(m, 2, 10, QLatin1Char('0'));
            cboMonth_ = fixedList(QStringLiteral("cboMonth"), months);
            // Starts on the business date's month, taken from characters 6 and 7 less one: "03"
            // gives index 2. A non-number gives -1, which clamps to January.
            cboMonth_->setCurrentIndex(std::clamp(AppInfo.BusinessDate.mid(5, 2).toInt() - 1, 0, 11));
            fields << cboMonth_;
            enterChain().add(cboMonth_);
        }
        addRow(QStringLiteral("销售月份"), fields);
    }
    addButtons(QStringLiteral("cmdQuery"), QStringLiteral("确定(&O)"), QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"));
    enterChain().finishOn(okButton());
    finishLayout();
    loadLists();
}

ChartQuery ChartCriteria::chartQuery() const
{
    const ChartKind &kind = chartKind(chart_);
    ChartQuery q;
    q.period = kind.period;
    q.withCost = kind.withCost;
    q.shop = choice(cboShop_);
    if (kind.period == ChartQuery::Day) {
        q.begin = txtBegin_->text();
        q.end = txtEnd_->text();
        q.till = choice(cboPos_);
    } else {
        q.year = txtYear_->text().trimmed();
        // cboMonth_ exists only for month charts; "05 月".left(2) gives "05".
        if (cboMonth_)
            q.month = cboMonth_->currentText().left(2);
    }
    // Whether presettled bills count follows the signed-in operator's MayPresettle flag.
    q.presettled = CurrentOperator.MayPresettle;
    return q;
}

void ChartCriteria::query()
{
    // Day charts check their date range. The others need a year from 1000 to 9999, so 999 or 10000
    // is refused and the focus goes back to the year box.
    if (chartKind(chart_).period == ChartQuery::Day) {
        if (!checkDates(txtBegin_, txtEnd_, DateChecks{QStringLiteral("销售统计"), QStringLiteral("格式")}))
            return;
    } else if (const double year = forms::numberIn(txtYear_); year < 1000 || year > 9999) {
        ui::message(this, QStringLiteral("年份输入错误！"), ui::boxTitle(windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
        txtYear_->setFocus();
        return;
    }
    // Handles pending events other than user input, so the criteria window can repaint before the
    // chart window runs its query.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window lives only while showResult runs and is destroyed when query returns.
    const std::unique_ptr<QueryResultForm> window = chartWindow();
    showResult(*window);
}

// --- The chart window --------------------------------------------------------------------------

SalesChartWindow::SalesChartWindow(ChartCriteria &criteria)
    : QueryResultForm(QString::fromUtf8(chartKind(criteria.chart()).window), QString::fromUtf8(chartKind(criteria.chart()).caption),
                      &criteria),
      criteria_(criteria)
{
    const ChartKind &kind = chartKind(criteria.chart());
    paintBackground(this);

    auto *views = new QHBoxLayout;
    const char *const captions[] = {"直方图", "折线图", "数据明细"};
    for (int v = 0; v < 3; ++v) {
        // Option buttons drawn as push buttons: one of the three stays down.
        auto *option = named<QPushButton>(QStringLiteral("optTjt(%1)").arg(v), QString::fromUtf8(captions[v]));
        option->setCheckable(true);
        option->setAutoExclusive(true);
        // With autoDefault off, a focused view button does not become the default that Enter
        // presses.
        option->setAutoDefault(false);
        connect(option, &QPushButton::clicked, this, [this, v] { showView(v); });
        views->addWidget(option);
    }
    views->addStretch();
    auto *exit = named<QPushButton>(QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"));
    exit->setAutoDefault(false);
    // Exit closes the window by rejecting the dialog.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    views->addWidget(exit);

    // Both charts get one series per value field and start with the kind's designed row count.
    MSChart1_ = named<chart::Chart>(QStringLiteral("MSChart1"), chart::Kind::Bar, seriesOf(kind), designedRows(kind));
    MSChart2_ = named<chart::Chart>(QStringLiteral("MSChart2"), chart::Kind::Line, seriesOf(kind), designedRows(kind));
    datTjt_ = new forms::DataGrid(QStringLiteral("datTjt"), QString::fromUtf8(kind.grid), this);
    datTjt_->setColumns(fieldsOf(kind), captionsOf(kind));
    // Column 0 is the row label, so only the figure columns from 1 on get the standard number
    // format.
    for (int c = 1; c < fieldsOf(kind).size(); ++c)
        datTjt_->setColumnFormat(c, forms::ColumnFormat::Standard);

    // The three frames lie on one another; the chosen view's frame shows.
    auto *stack = new QGridLayout;
    const QList<QWidget *> contents = {MSChart1_, MSChart2_, datTjt_->grid()};
    for (int v = 0; v < 3; ++v) {
        // Frames fraT0, fraT1 and fraT2 hold the bar chart, the line chart and the grid, in the
        // same order as the buttons that showView indexes.
        auto *frame = named<QFrame>(QStringLiteral("fraT%1").arg(v));
        paintBackground(frame);
        (new QVBoxLayout(frame))->addWidget(contents[v]);
        // The charts only show: they take no input.
        frame->setEnabled(v == 2);
        // All three frames share cell (0, 0), so visibility alone decides which one is seen.
        stack->addWidget(frame, 0, 0);
        frames_ << frame;
    }
    for (chart::Chart *c : {MSChart1_, MSChart2_})
        c->setBackground(Background);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(views);
    layout->addLayout(stack, 1);

    if (kind.sizable)
        setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // kind.left shifts the window from the main window's left edge; only the Month1 row sets it,
    // to 50.
    forms::placeOverMainWindow(this, criteria.parentWidget(), kind.left);
    // Fixing the size after placement locks the window at its laid-out size.
    if (!kind.sizable)
        setFixedSize(size());
}

void SalesChartWindow::prepare()
{
    const ChartKind &kind = chartKind(criteria_.chart());
    const ChartQuery query = criteria_.chartQuery();
    // The grid gets a connection of its own and reads the rows that chartRows selects for the
    // query.
    datTjt_->setDatabase(openMis());
    datTjt_->open(chartRows(datTjt_->database(), query));

    // Month titles read year 年 month 月 followed by the kind's title, and year titles read the year
    // followed by the title. Day charts get no title, because their title is null and setTitle is
    // skipped.
    QString title;
    if (kind.period == ChartQuery::Month)
        title = query.year + QStringLiteral(" 年") + query.month + QStringLiteral(" 月") + QString::fromUtf8(kind.title);
    else if (kind.period == ChartQuery::Year)
        title = query.year + QString::fromUtf8(kind.title);
    const QStringList fields = fieldsOf(kind);
    db::Recordset &rows = datTjt_->recordset();
    for (chart::Chart *c : {MSChart1_, MSChart2_}) {
        // The charts take the number of rows actually read, not the designed count.
        c->setRowCount(rows.recordCount());
        if (kind.title)
            c->setTitle(title);
    }
    int row = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Chart rows are numbered from 1, so the counter rises before it is used.
        ++row;
        const QString label = rowLabel(kind, rows);
        for (chart::Chart *c : {MSChart1_, MSChart2_}) {
            c->setRow(row);
            c->setRowLabel(label);
            // Column 0 of fields is the label, so columns from 1 on fill the series, one or three
            // of them.
            for (int column = 1; column < fields.size(); ++column) {
                c->setColumn(column);
                c->setData(rows.value(fields[column]).toString());
            }
        }
    }
    // Puts the grid back on its first record after the walk left it at the end; this is skipped
    // when nothing was read.
    if (row > 0)
        rows.moveFirst();
    // Each prepare opens on the bar chart.
    showView(0);
}

void SalesChartWindow::showView(int view)
{
    // Shows one frame and hides the other two; a view outside 0 to 2 hides all three.
    for (int v = 0; v < frames_.size(); ++v)
        frames_[v]->setVisible(v == view);
    // Checking the button keeps the buttons in step when the view is chosen by code, as prepare
    // does.
    if (auto *option = findChild<QPushButton *>(QStringLiteral("optTjt(%1)").arg(view)))
        option->setChecked(true);
}

} // namespace reports
