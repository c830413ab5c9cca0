/*
 * Drives the three printed sales reports from one row per report in kKinds. The row decides the
 * criteria form's name, caption, buttons, optional boxes and date-error wording, and the print
 * form's template. SalesReportCriteria builds only the widgets its row asks for and leaves the
 * rest null or empty, which both its layout and its criteria getters test. On OK it checks the
 * dates and shows the print form its subclass makes; that form fills Query through fillSales and
 * hands the report control the template, the connection string and the SELECT.
 */
#include "management/reports/SalesReports.h"

#include "management/records/Globals.h"
#include "management/reports/ReportHandOver.h"
#include "management/reports/SupplierPicker.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

namespace {

// What tells the three reports apart.
struct SalesReportKind {
    const char *form;
    const char *caption;
    const char *templateFile;
    bool namedButtons;  // cmdQuery and cmdEXit instead of cmdQuery(0) and cmdQuery(1)
    bool trimCodes;     // the code boxes are trimmed
    const char *wording; // of the message on a bad date
    bool hasTill;
    bool hasPosting;    // the 记帐信息 list
    bool hasSort;       // the order options
    const char *busy;   // the busy label's text; nullptr: none
};

// Indexed by int(SalesReport), so the rows must keep the order Detail, Summary, Comprehensive.
const SalesReportKind kKinds[] = {
    {"Xsmxcx", "销售明细查询", "商品销售明细表.vO", true, false, "格式", true, true, false, nullptr},
    {"Xshzcx", "销售汇总查询", "商品销售汇总表.vO", false, true, "", true, false, false, nullptr},
    {"Xszhcx", "销售综合查询", "商品销售综合表.vO", false, true, "格式", false, false, true, "正在统计数据，请稍候……"},
};

const SalesReportKind &kindOf(SalesReport report) { return kKinds[int(report)]; }

} // namespace

QString salesReportTemplate(SalesReport report) { return QString::fromUtf8(kindOf(report).templateFile); }

QString salesReportSelect(SalesReport report, int sort)
{
    switch (report) {
    case SalesReport::Detail:
        return QStringLiteral("select 序号,销售明细查询.编码,品名,规格,单位,单价,销售明细查询.成本,数量,金额,成本小计 "
                              "from 销售明细查询,商品信息 where 销售明细查询.编码 = 商品信息.编码 order by 销售明细查询.编码");
    case SalesReport::Summary:
        return QStringLiteral("select 销售汇总查询.编码,品名,规格,单位,数量小计,金额小计 from 销售汇总查询,商品信息 "
                              "where 销售汇总查询.编码 = 商品信息.编码 order by 销售汇总查询.编码");
    case SalesReport::Comprehensive:
        break;
    }
    // Any sort other than 1 or 2 orders by code; the Detail and Summary reports never read sort.
    const QString order = sort == 1   ? QStringLiteral("数量小计 desc")
                          : sort == 2 ? QStringLiteral("销售毛利率 desc")
                                      : QStringLiteral("销售汇总查询.编码");
    return QStringLiteral("select 销售汇总查询.编码,品名,规格,单位,数量小计,金额小计,成本小计,销售毛利,销售毛利率 "
                          "from 销售汇总查询,商品信息 where 销售汇总查询.编码 = 商品信息.编码 order by ")
           + order;
}

SalesReportCriteria::SalesReportCriteria(SalesReport report, QWidget *parent)
    : CriteriaForm(QString::fromUtf8(kindOf(report).form), QString::fromUtf8(kindOf(report).caption), parent),
      report_(report)
{
    const SalesReportKind &kind = kindOf(report);
    cboShop_ = shopList();
    txtBegin_ = dateBox(QStringLiteral("txtBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtEnd"));
    if (kind.hasTill)
        cboPos_ = tillList();
    cboLb_ = categoryList();
    txtNo_ = textBox(QStringLiteral("txtNo"));
    txtNo2_ = textBox(QStringLiteral("txtNo2"));
    txtPm_ = textBox(QStringLiteral("txtPm"));
    picker_ = new SupplierPicker(this, 1200, 600);
    // Only the detail report gets the posting list. billCriteria reads its entries' order as
    // Posting values.
    if (kind.hasPosting)
        cboGz_ = fixedList(QStringLiteral("cboGz"), {QStringLiteral("全部销售"), QStringLiteral("未记帐销售"),
                                                     QStringLiteral("已记帐销售")});
    if (kind.hasSort)
        optXscx_ = optionButtons(QStringLiteral("optXscx"), {QStringLiteral("编码"), QStringLiteral("销售量"), QStringLiteral("毛利率")});
    if (kind.busy)
        busyLabel(QStringLiteral("lblMess"), QString::fromUtf8(kind.busy));
    // The button object names differ by report, so the same code serves each form's names.
    if (kind.namedButtons)
        addButtons(QStringLiteral("cmdQuery"), QStringLiteral("确定(&O)"), QStringLiteral("cmdEXit"), QStringLiteral("退出(&X)"));
    else
        addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"),
                   QStringLiteral("退出(&X)"));

    addRow(QStringLiteral("分    店"), cboShop_);
    addRangeRow(QStringLiteral("销售时间"), txtBegin_, txtEnd_);
    if (cboPos_)
        addRow(QStringLiteral("网络站点"), cboPos_);
    addRow(QStringLiteral("品种类别"), cboLb_);
    addRangeRow(QStringLiteral("商品编码"), txtNo_, txtNo2_);
    addRow(QStringLiteral("品    名"), txtPm_);
    addRow(QStringLiteral("供 应 商"), {picker_->nameBox(), picker_->openButton()});
    if (cboGz_)
        addRow(QStringLiteral("记帐信息"), cboGz_);
    if (!optXscx_.isEmpty())
        addRow(QStringLiteral("排序方式"), {optXscx_[0], optXscx_[1], optXscx_[2]});

    // Enter moves through the fields; the picker hands the focus on to the field after it.
    helpers::EnterChain &chain = enterChain();
    for (QWidget *w : std::initializer_list<QWidget *>{cboShop_, txtBegin_, txtEnd_})
        chain.add(w);
    if (cboPos_)
        chain.add(cboPos_);
    for (QWidget *w : std::initializer_list<QWidget *>{cboLb_, txtNo_, txtNo2_, txtPm_})
        chain.add(w);
    // With the posting list, Enter on the supplier picker's open button clicks it, and the
    // picker's next field is cboGz_.
    if (cboGz_) {
        QPushButton *openPicker = picker_->openButton();
        chain.add(openPicker, [openPicker] {
            openPicker->click();
            return false;
        });
        chain.add(cboGz_);
        picker_->setNext(cboGz_);
    } else if (!optXscx_.isEmpty()) {
        chainOptions(optXscx_);
        picker_->setNext(optXscx_[0]);
    } else {
        picker_->setNext(okButton());
    }
    chain.finishOn(okButton());

    finishLayout();
    loadLists();
}

BillCriteria SalesReportCriteria::billCriteria() const
{
    BillCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.shop = choice(cboShop_);
    if (cboPos_)
        c.till = choice(cboPos_);
    if (cboGz_)
        c.posting = Posting(cboGz_->currentIndex());
    // Presettled bills are hidden unless the operator may presettle.
    c.hidePresettled = !CurrentOperator.MayPresettle;
    return c;
}

GoodsCriteria SalesReportCriteria::goodsCriteria() const
{
    GoodsCriteria c;
    c.category = choice(cboLb_);
    c.fromCode = txtNo_->text();
    c.toCode = txtNo2_->text();
    // Only the summary and comprehensive reports trim the code boxes.
    c.trimCodes = kindOf(report_).trimCodes;
    c.name = txtPm_->text();
    c.supplierCode = picker_->supplierCode();
    return c;
}

int SalesReportCriteria::sort() const { return chosenOption(optXscx_); }

void SalesReportCriteria::query()
{
    // The date message uses the kind's wording, which is empty for the summary report.
    if (!checkDates(txtBegin_, txtEnd_, {QStringLiteral("销售统计"), QString::fromUtf8(kindOf(report_).wording)}))
        return;
    // The print form is destroyed when query returns, after showResult.
    const std::unique_ptr<QueryResultForm> form = printForm();
    showResult(*form);
}

// The print form's object name is the criteria form's with 2 after it, such as Xsmxcx2, and it
// takes the criteria form's title.
SalesReportPrint::SalesReportPrint(SalesReportCriteria &criteria)
    : PrintForm(QString::fromUtf8(kindOf(criteria.report()).form) + QLatin1Char('2'), criteria.windowTitle(),
                QStringLiteral("cmdPrint"), &criteria),
      criteria_(criteria)
{
}

void SalesReportPrint::handOver(ReportHandOver &handOver)
{
    const SalesReport report = criteria_.report();
    db::Database query = openQuery();
    // Each report kind maps one to one onto a fill kind; the goods copy fills 品名 from 品名2.
    fillSales(query,
              report == SalesReport::Detail    ? SalesFill::Detail
              : report == SalesReport::Summary ? SalesFill::Summary
                                               : SalesFill::Comprehensive,
              billCondition(criteria_.billCriteria()), goodsCondition(criteria_.goodsCriteria()),
              {QStringLiteral("编码,品名,规格,单位"), QStringLiteral("编码,品名2,规格,单位")});
    // The fill's connection is closed before the report control reads Query through
    // queryConnectionString.
    query.close();
    // The SELECT joins the filled table to the copied goods; the sort matters only to the
    // comprehensive report.
    handOver.run({salesReportTemplate(report), queryConnectionString(), salesReportSelect(report, criteria_.sort())});
}

} // namespace reports
