/*
 * Builds the stock detail and stock summary queries. The criteria form collects a category and a
 * code range, and for the detail only a warehouse and a supplier. Its query() asks the concrete
 * subclass for a print form and shows it as the result. On hand-over the print form reads the
 * criteria back through its reference to that form. The detail hands the report control a SELECT
 * over the main database with the criteria written in as literals. The summary first fills 库存数量汇总
 * and the goods copy in Query, closes that connection, and then hands over a SELECT that reads
 * only Query.
 */
#include "management/stock/StockLevelQuery.h"

#include "management/reports/ReportHandOver.h"
#include "management/reports/SalesFill.h"
#include "management/reports/SupplierPicker.h"
#include "management/stock/StockFills.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

QString stockDetailSelect(const StockCriteria &criteria)
{
    // The left join keeps a stock row whose 编码 has no goods row; its 条码, 品名2, 规格, 单位 and 单价1 then
    // come back empty. The condition text is appended before the order clause.
    return QStringLiteral("select 库存信息.编码,条码,品名2,规格,单位,库存量,单价1 from 库存信息 left join 商品信息 "
                          "on 库存信息.编码 = 商品信息.编码 ")
           + stockDetailCondition(criteria).literalText() + QStringLiteral(" order by 库存信息.编码");
}

QString stockSummarySelect()
{
    // This reads only Query tables, so it shows what the last fillStockSummary left there; it
    // takes no criteria of its own.
    return QStringLiteral("select 库存数量汇总.编码,条码,品名,规格,单位,库存量,单价1 from 库存数量汇总 left join 商品信息 "
                          "on 库存数量汇总.编码 = 商品信息.编码 order by 库存数量汇总.编码");
}

StockLevelCriteriaForm::StockLevelCriteriaForm(StockLevelReport report, QWidget *parent)
    : CriteriaForm(report == StockLevelReport::Detail ? QStringLiteral("Kcmxcx") : QStringLiteral("Kchzcx"),
                   report == StockLevelReport::Detail ? QStringLiteral("库存明细查询") : QStringLiteral("库存汇总查询"), parent),
      report_(report)
{
    const bool detail = report == StockLevelReport::Detail;
    cboPzlb_ = categoryList(QStringLiteral("cboPzlb"));
    txtBm1_ = textBox(QStringLiteral("txtBm1"));
    txtBm2_ = textBox(QStringLiteral("txtBm2"));
    // Only the detail gets the warehouse list and the supplier picker. For the summary cboCk_ and
    // picker_ keep their null defaults, which criteria() and the enter chain test.
    if (detail) {
        cboCk_ = tableList(QStringLiteral("cboCk"), QStringLiteral("全部仓库"),
                           QStringLiteral("select 编码,仓库名称 from 仓库信息 order by 编码"), {QStringLiteral("00 门  市")});
        picker_ = new reports::SupplierPicker(this, 480, 360);
        picker_->setSearchFirst(true);
    }
    addButtons(QStringLiteral("cmdHjcx(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdHjcx(1)"), QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("品种类别"), cboPzlb_);
    addRangeRow(QStringLiteral("编    码"), txtBm1_, txtBm2_);
    if (detail) {
        addRow(QStringLiteral("库存仓库"), cboCk_);
        addRow(QStringLiteral("供 应 商"), {picker_->nameBox(), picker_->openButton()});
        // After a supplier is picked, focus moves on to OK.
        picker_->setNext(okButton());
    }
    helpers::EnterChain &chain = enterChain();
    chain.add(cboPzlb_).add(txtBm1_).add(txtBm2_);
    if (cboCk_)
        chain.add(cboCk_);
    chain.finishOn(okButton());

    finishLayout();
    // The lists are loaded before the category check below, because that check counts their
    // entries.
    loadLists();
    // Without categories the detail's list shows no entry chosen (and sets no criterion).
    if (detail && cboPzlb_->count() == 1)
        cboPzlb_->setCurrentIndex(-1);
}

StockCriteria StockLevelCriteriaForm::criteria() const
{
    StockCriteria c;
    c.category = choice(cboPzlb_);
    c.fromCode = txtBm1_->text();
    c.toCode = txtBm2_->text();
    // For the summary, warehouse and supplierCode keep the defaults of StockCriteria.
    if (cboCk_)
        c.warehouse = choice(cboCk_);
    if (picker_)
        c.supplierCode = picker_->supplierCode();
    return c;
}

void StockLevelCriteriaForm::query()
{
    // The print form lives only until showResult returns.
    const std::unique_ptr<reports::QueryResultForm> form = printForm();
    showResult(*form);
}

StockLevelPrintForm::StockLevelPrintForm(StockLevelCriteriaForm &criteria)
    : StockPrintForm(criteria.objectName() + QLatin1Char('2'), criteria.windowTitle(), QStringLiteral("cmdKcsl"), &criteria),
      criteria_(criteria)
{
}

void StockLevelPrintForm::handOver(reports::ReportHandOver &handOver)
{
    const StockCriteria c = criteria_.criteria();
    if (criteria_.report() == StockLevelReport::Detail) {
        handOver.run({QStringLiteral("库存数量明细表.vO"), reports::misConnectionString(), stockDetailSelect(c)});
        return;
    }
    // Summary path: Query is filled in one call and closed before the hand-over. The report then
    // reads the filled tables through queryConnectionString() and not through this object.
    db::Database query = reports::openQuery();
    fillStockSummary(query, stockSummaryCondition(c));
    query.close();
    handOver.run({QStringLiteral("库存数量汇总表.vO"), reports::queryConnectionString(), stockSummarySelect()});
}

} // namespace stock
