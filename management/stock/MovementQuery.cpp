/*
 * Builds the criteria and print forms of the stock-in, stock-out and transfer detail queries from
 * one table of differences. The criteria form adds the supplier picker, buyer box or outgoing
 * warehouse only for the movements that have them; null members mark the rows left out. Its query
 * checks the dates and then shows the print form a subclass makes. The print form reads the
 * criteria, fills the work tables of the Query database with the chosen lines and their goods, and
 * hands the report control its template, connection string and SELECT.
 */
#include "management/stock/MovementQuery.h"

#include "management/reports/ReportHandOver.h"
#include "management/reports/SalesFill.h"
#include "management/reports/SupplierPicker.h"
#include "management/stock/StockFills.h"
#include "shared/EnterChain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

namespace {

// What tells the three queries apart.
struct MovementKind {
    const char *form;
    const char *caption;
    const char *dateLabel;
    const char *numberLabel;
    const char *numberBoxes[2];
    const char *kindLabel;
    const char *allKinds;
    const char *flag;    // 收发标志 of the kinds listed
    const char *subject; // of the date messages
    const char *warehouseLabel;
    const char *templateFile;
};

// kindOf indexes these rows by the Movement value, so their order must follow the enum's:
// stock-in, stock-out, transfer.
const MovementKind kKinds[] = {
    {"Rkmxcx", "入库明细查询", "入库日期", "入库单号", {"txtRkdh1", "txtRkdh2"}, "入库类别", "所有入库类别", "S", "入库统计",
     "入库仓库", "入库明细表.vO"},
    {"Ckmxcx", "出库明细查询", "出库日期", "出库单号", {"txtCkdh1", "txtCkdh2"}, "出库类别", "所有出库类别", "F", "出库统计",
     "出库仓库", "出库明细表.vO"},
    {"Dbmxcx", "调拨明细查询", "调拨日期", "调拨单号", {"txtDbdh1", "txtDbdh2"}, "调拨类别", "所有调拨类别", "B", "调拨统计",
     "入库仓库", "调拨明细表.vO"},
};

const MovementKind &kindOf(Movement movement) { return kKinds[int(movement)]; }

// The table holds C strings, which are read as UTF-8.
QString utf8(const char *text) { return QString::fromUtf8(text); }

// The warehouse lists: "all", the shop floor, then the warehouses.
const QString kAllWarehouses = QStringLiteral("所有仓库名称");
// A fixed entry that each warehouse list shows before the rows of 仓库信息.
const QString kShopFloor = QStringLiteral("00 门   市");
const QString kWarehouses = QStringLiteral("select 编码,仓库名称 from 仓库信息 order by 编码");

} // namespace

QString movementTemplate(Movement movement) { return utf8(kindOf(movement).templateFile); }

QString movementSelect(Movement movement)
{
    // %1 adds 采购员 only for stock-in, giving "...小计,采购员,备注 from"; stock-in and stock-out also lead
    // with 记帐单位, which the transfer omits.
    const QString tail = QStringLiteral("编码,品名,规格,单位,单价,数量,小计,%1备注 from 出入调明细查询 left join 商品信息 "
                                        "on 出入调明细查询.编码 = 商品信息.编码 order by 记帐日期,记帐单号,出入调明细查询.编码");
    switch (movement) {
    case Movement::StockIn:
        return QStringLiteral("select 记帐日期,记帐单号,记帐单位,出入调明细查询.") + tail.arg(QStringLiteral("采购员,"));
    case Movement::StockOut:
        return QStringLiteral("select 记帐日期,记帐单号,记帐单位,出入调明细查询.") + tail.arg(QString());
    case Movement::Transfer:
        break;
    }
    return QStringLiteral("select 记帐日期,记帐单号,出入调明细查询.") + tail.arg(QString());
}

MovementCriteriaForm::MovementCriteriaForm(Movement movement, QWidget *parent)
    : CriteriaForm(utf8(kindOf(movement).form), utf8(kindOf(movement).caption), parent), movement_(movement)
{
    const MovementKind &kind = kindOf(movement);
    const bool stockIn = movement == Movement::StockIn;
    const bool transfer = movement == Movement::Transfer;
    txtBegin_ = dateBox(QStringLiteral("txtRkBegin"));
    txtEnd_ = dateBox(QStringLiteral("txtRkEnd"));
    cboLb_ = categoryList();
    txtNo1_ = textBox(utf8(kind.numberBoxes[0]));
    txtNo2_ = textBox(utf8(kind.numberBoxes[1]));
    txtBm_ = textBox(QStringLiteral("txtBm"));
    txtBm2_ = textBox(QStringLiteral("txtBm2"));
    // Transfers have no supplier, only stock-in has a buyer, and only transfers have an outgoing
    // warehouse.
    if (!transfer)
        picker_ = new reports::SupplierPicker(this, 2040, 0);
    if (stockIn)
        txtCg_ = textBox(QStringLiteral("txtCg"));
    // The kinds listed are the 收发类别 rows whose flag is the movement's, put into the SQL from the
    // table.
    cboKind_ = tableList(QStringLiteral("cboRklb"), utf8(kind.allKinds),
                         QStringLiteral("select 编码,类别名称 from 收发类别 where 收发标志='%1' order by 编码").arg(utf8(kind.flag)));
    cboRkck_ = tableList(QStringLiteral("cboRkck"), kAllWarehouses, kWarehouses, {kShopFloor});
    if (transfer)
        cboCkck_ = tableList(QStringLiteral("cboCkck"), kAllWarehouses, kWarehouses, {kShopFloor});
    // criteria casts this list's index to PostedState, so the entries must stay in that enum's
    // order.
    cboJz_ = fixedList(QStringLiteral("cboJz"), {QStringLiteral("全部信息"), QStringLiteral("已记帐信息"), QStringLiteral("未记帐信息")});
    addButtons(QStringLiteral("cmdQuery(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdQuery(1)"), QStringLiteral("退出(&X)"));

    addRangeRow(utf8(kind.dateLabel), txtBegin_, txtEnd_);
    addRow(QStringLiteral("品种类别"), cboLb_);
    addRangeRow(utf8(kind.numberLabel), txtNo1_, txtNo2_);
    addRangeRow(QStringLiteral("商品编码"), txtBm_, txtBm2_);
    if (picker_)
        addRow(QStringLiteral("供 应 商"), {picker_->nameBox(), picker_->openButton()});
    if (txtCg_)
        addRow(QStringLiteral("采 购 员"), txtCg_);
    addRow(utf8(kind.kindLabel), cboKind_);
    addRow(utf8(kind.warehouseLabel), cboRkck_);
    if (cboCkck_)
        addRow(QStringLiteral("出库仓库"), cboCkck_);
    addRow(QStringLiteral("记帐类别"), cboJz_);

    helpers::EnterChain &chain = enterChain();
    // Enter runs through the entries in layout order but skips the supplier, which keeps its own
    // chain below.
    for (QWidget *w : std::initializer_list<QWidget *>{txtBegin_, txtEnd_, cboLb_, txtNo1_, txtNo2_, txtBm_, txtBm2_})
        chain.add(w);
    if (txtCg_)
        chain.add(txtCg_);
    chain.add(cboKind_).add(cboRkck_);
    if (cboCkck_)
        chain.add(cboCkck_);
    chain.add(cboJz_).finishOn(okButton());
    if (picker_) {
        // Enter in the supplier box moves on to "…"; a pick hands the focus to the kind list.
        (new helpers::EnterChain(this))->add(picker_->nameBox()).finishOn(picker_->openButton());
        picker_->setNext(cboKind_);
    }

    finishLayout();
    loadLists();
}

MovementCriteria MovementCriteriaForm::criteria() const
{
    MovementCriteria c;
    c.begin = txtBegin_->text();
    c.end = txtEnd_->text();
    c.category = choice(cboLb_);
    c.fromNumber = txtNo1_->text();
    c.toNumber = txtNo2_->text();
    c.fromCode = txtBm_->text();
    c.toCode = txtBm2_->text();
    if (txtCg_)
        c.buyer = txtCg_->text();
    if (picker_)
        c.supplierCode = picker_->supplierCode();
    c.kind = choice(cboKind_);
    c.warehouse = choice(cboRkck_);
    if (cboCkck_)
        c.outWarehouse = choice(cboCkck_);
    c.posted = PostedState(cboJz_->currentIndex());
    return c;
}

void MovementCriteriaForm::query()
{
    const MovementKind &kind = kindOf(movement_);
    // Dates that fail the check stop the query before any print form is made.
    if (!checkDates(txtBegin_, txtEnd_, {utf8(kind.subject), QStringLiteral("格式"), QStringLiteral("日期格式[yyyy-mm-dd]"),
                                         QStringLiteral("统计")}))
        return;
    const std::unique_ptr<reports::QueryResultForm> form = printForm();
    showResult(*form);
}

MovementPrintForm::MovementPrintForm(MovementCriteriaForm &criteria)
    : StockPrintForm(utf8(kindOf(criteria.movement()).form) + QLatin1Char('2'), criteria.windowTitle(),
                     QStringLiteral("cmdSpxx"), &criteria),
      criteria_(criteria)
{
}

void MovementPrintForm::handOver(reports::ReportHandOver &handOver)
{
    const Movement movement = criteria_.movement();
    const MovementCriteria c = criteria_.criteria();
    db::Database query = reports::openQuery();
    // The last argument tells whether the category choice is past the list's first entry.
    fillMovement(query, movement, movementLines(movement, c), movementGoods(c), c.category.index > 0);
    // The work tables are filled and the Query database closed before the report control gets its
    // connection string.
    query.close();
    handOver.run({movementTemplate(movement), reports::queryConnectionString(), movementSelect(movement)});
}

} // namespace stock
