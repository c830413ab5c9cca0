/*
 * Shows the 销售查询 result. The constructor sets up an eight-column grid, a grey read-only total box
 * and an exit button. prepare fills a sales summary from the criteria form into a query database,
 * hands that database to the grid, opens it with select in the chosen order, and sums the amount
 * column into the total.
 */
#include "management/reports/Xscx2.h"

#include "management/forms/DataGrid.h"
#include "management/forms/Widgets.h"
#include "management/reports/SalesFill.h"
#include "management/reports/Xscx.h"
#include "platform/db/Recordset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

Xscx2::Xscx2(Xscx &criteria)
    : reports::QueryResultForm(QStringLiteral("Xscx2"), QStringLiteral("销售查询"), &criteria), criteria_(criteria)
{
    datXscx_ = new forms::DataGrid(QStringLiteral("datXscx"), QStringLiteral("DBGrid1"), this);
    datXscx_->setColumns({QStringLiteral("编码"), QStringLiteral("条码"), QStringLiteral("品名"), QStringLiteral("规格"),
                          QStringLiteral("单位"), QStringLiteral("数量小计"), QStringLiteral("金额小计"), QStringLiteral("供应商")},
                         {QStringLiteral("编码"), QStringLiteral("条  码"), QStringLiteral("   品   名"), QStringLiteral("规格"),
                          QStringLiteral("单位"), QStringLiteral("数量小计"), QStringLiteral("金额小计"), QStringLiteral("供应商")});
    // Columns 5 and 6 are 数量小计 and 金额小计 (counted from zero), both in the standard number format.
    datXscx_->setColumnFormat(5, forms::ColumnFormat::Standard);
    datXscx_->setColumnFormat(6, forms::ColumnFormat::Standard);
    txtTotel_ = named<QLineEdit>(QStringLiteral("txtTotel"), this);
    txtTotel_->setReadOnly(true);
    QPalette grey = txtTotel_->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    txtTotel_->setPalette(grey);
    auto *exit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("合  计"), this));
    total->addWidget(txtTotel_);
    total->addStretch();
    total->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datXscx_->grid(), 1);
    layout->addLayout(total);
    resize(900, 560);
}

// Sorts 1 and 2 put the largest first, while any other value, including 0, orders by code. For
// example, sort 2 gives "... order by 金额小计 DESC".
QString Xscx2::select(int sort)
{
    const QString order = sort == 1   ? QStringLiteral("数量小计 DESC")
                          : sort == 2 ? QStringLiteral("金额小计 DESC")
                                      : QStringLiteral("销售汇总查询.编码");
    // 编码 is qualified because both joined tables have it; the join keeps only summary rows whose
    // code exists in 商品信息.
    return QStringLiteral("select 销售汇总查询.编码,条码,品名,规格,单位,数量小计,金额小计,供应商 from 销售汇总查询,商品信息 "
                          "where 销售汇总查询.编码 = 商品信息.编码 order by ")
           + order;
}

void Xscx2::prepare()
{
    db::Database query = reports::openQuery();
    // The summary must be filled into this database before the grid opens it.
    reports::fillSales(query, reports::SalesFill::Summary, reports::billCondition(criteria_.billCriteria()),
                       reports::goodsCondition(criteria_.goodsCriteria()),
                       {QStringLiteral("编码,条码,品名,规格,单位,供应商"), QStringLiteral("编码,条码,品名2,规格,单位,供应商")});
    // The database is moved into the grid, so the local query is not used after this line.
    datXscx_->setDatabase(std::move(query));
    datXscx_->open(select(criteria_.sort()));
    // The total is summed from the grid's own recordset and shown with two decimals.
    txtTotel_->setText(reports::columnTotal(datXscx_->recordset(), QStringLiteral("金额小计")).toFixed(2));
}
