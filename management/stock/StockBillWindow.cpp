/*
 * A dialog for entering and browsing stock bills of one kind (stock in, stock out or transfer),
 * chosen by the BillTraits it is built with. The constructor builds header, line-entry and pop-up
 * widgets that differ by kind, opens the goods, warehouse and category lists and month_, the bill
 * headers of the business month, then shows the month's last bill. Toolbar actions move through
 * month_ or change the shown bill through shown_, and each ends in finishAction, which sets or
 * clears addMode_ and empties the entry boxes. A line goes from the code box through a look-up
 * that fills entered_ to SaveBillLine, which creates the bill with its first line while addMode_
 * is set and otherwise adds to shown_. locked_ and settleWarehouseLock decide which boxes can
 * change.
 */
#include "management/stock/StockBillWindow.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/PickList.h"
#include "management/forms/RecordEditor.h"
#include "management/masterdata/BarcodeInput.h"
#include "management/masterdata/GoodsLookup.h"
#include "management/stock/BillPrint.h"
#include "management/stock/GoodsBrowser.h"
#include "management/stock/GoodsMatches.h"
#include "platform/text/Number.h"
#include "shared/Amounts.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QAction>
#include <QSignalBlocker>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace stock {

using forms::named;
using forms::numberIn;

namespace {

// Column names shared by month_, goods_, the warehouse and category queries and the lines grid.
const QString Code = QStringLiteral("编码");
const QString Date = QStringLiteral("记帐日期");
const QString Number = QStringLiteral("记帐单号");
const QString Mark = QStringLiteral("记帐");

// True for an empty box and for one holding only whitespace.
bool blank(const QLineEdit *box) { return box->text().trimmed().isEmpty(); }
// The list entries are filled as code, blank, name, so the code is taken as the first two
// characters: the entry "00 门  市" gives "00".
QString codeOf(const QComboBox *box) { return box->currentText().left(2); }

// Selects the first item that begins with the code; the last item stays chosen when none does.
void chooseByCode(QComboBox *box, const QString &code)
{
    // Only the first two characters of each entry are compared, so a longer code never matches and
    // falls through to the last item.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).left(2) == code) {
            box->setCurrentIndex(i);
            return;
        }
    // On an empty box this sets index -1, which leaves nothing selected.
    box->setCurrentIndex(box->count() - 1);
}

// A locked box shows its value and takes the focus, but changes nothing.
void lock(QWidget *box, bool locked)
{
    // Boxes that this kind of bill does not create are null and are skipped.
    if (!box)
        return;
    // Line edits stay enabled and only turn read-only; other widgets, the combo boxes here, are
    // disabled instead.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->setReadOnly(locked);
    else
        box->setEnabled(!locked);
}

// Brackets each part: name A, spec B and unit C give "[A][B][C]".
QString goodsLabel(const QString &name, const QString &spec, const QString &unit)
{
    return QStringLiteral("[%1][%2][%3]").arg(name, spec, unit);
}

} // namespace

StockBillWindow::StockBillWindow(const BillTraits &traits, QWidget *parent) : QDialog(parent), traits_(traits)
{
    setObjectName(traits.formName);
    setWindowTitle(traits.caption);

    auto *heading = named<QLabel>(QStringLiteral("lblTitle"), traits.heading, this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    auto *tbrTool = named<QToolBar>(QStringLiteral("tbrTool"), this);
    fraBt_ = named<QFrame>(QStringLiteral("fraBt"), this);
    fraBt_->setFrameShape(QFrame::StyledPanel);
    // The grid shows the lines of the bill in shown_; it is reopened by showCurrentBill and closed
    // for a new bill.
    datPz_ = new forms::DataGrid(QStringLiteral("datPz"), QStringLiteral("grdPz"), this);
    datPz_->setColumns({Code, QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
                        QStringLiteral("单价"), QStringLiteral("小计"), QStringLiteral("备注")},
                       {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                        QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("小计"), QStringLiteral("备注")});
    // Indices count from the first column in the list above, so 4, 5 and 6 are the 数量, 单价 and 小计
    // columns.
    datPz_->setColumnFormat(4, forms::ColumnFormat::Standard);
    datPz_->setColumnFormat(5, forms::ColumnFormat::Fixed2);
    datPz_->setColumnFormat(6, forms::ColumnFormat::Standard);
    fraSplr_ = named<QFrame>(QStringLiteral("fraSplr"), this);
    fraSplr_->setFrameShape(QFrame::StyledPanel);

    // The builders must run before buildPopUps, buildEnterChains and openLists, which use the
    // boxes they create; a null txtGhdw_, for instance, makes buildPopUps skip the supplier list.
    buildToolbar(tbrTool);
    buildHeader(fraBt_);
    buildLineEntry(fraSplr_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbrTool);
    layout->addWidget(heading);
    layout->addWidget(fraBt_);
    layout->addWidget(datPz_->grid(), 1);
    layout->addWidget(fraSplr_);

    buildPopUps();
    buildHelp();
    printer_ = new BillPrinter(this, traits.task);
    buildEnterChains();
    // Auto-default is switched off so that Enter in a box reaches the enter chains and does not
    // press a dialog button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (QLineEdit *box : findChildren<QLineEdit *>())
        helpers::SelectAllOnFocus(box);

    forms::placeOverMainWindow(this, parent, traits.leftTwips);

    // Only stock-in windows take barcode scans; each scan is handled like a code typed into the
    // code box.
    if (stockIn()) {
        barcode_ = new BarcodeInput(this);
        barcode_->prepare();
        connect(barcode_, &BarcodeInput::scanned, this, &StockBillWindow::scanned);
    }

    openLists();
    // month_ is ordered by 记帐单号, so its last row holds the highest number of the month, or 0 stays
    // for an empty month; saveFirstLine is given this number when a new bill is saved.
    lastNumber_ = 0;
    if (month_.recordCount() > 0) {
        month_.moveLast();
        lastNumber_ = month_.value(Number).toInt();
    }
    txtZh_->setText(QString::number(lastNumber_));
    // With no bill in the month the window shows a blank new bill, locked, so 建立新单 must be pressed
    // first; for out and transfer bills the header frame also stays disabled until create enables
    // it.
    if (month_.recordCount() > 0) {
        showCurrentBill();
    } else {
        showEmptyNewBill();
        txtDate_->setText(AppInfo.BusinessDate);
        LockBill();
        if (!stockIn())
            fraBt_->setEnabled(false);
    }
}

StockBillWindow::~StockBillWindow() = default;

// Every query and write of the window goes through the grid's database connection.
db::Database &StockBillWindow::db() { return datPz_->database(); }

// Selects the lines of one bill joined with their goods for name, spec and unit; showCurrentBill
// passes the two parameters, the bill's date and number.
QString StockBillWindow::linesSql() const
{
    const QString lines = billTables(traits_.kind).lines;
    return QStringLiteral("select %1.*,品名2,规格,单位 from %1 inner join 商品信息 on %1.编码 = 商品信息.编码 "
                          "where 记帐日期 = ? and 记帐单号 = ?")
        .arg(lines);
}

void StockBillWindow::buildToolbar(QToolBar *bar)
{
    // Adds a named toolbar action; a null slot leaves the connection to the caller, as for the
    // four moves, which need an argument, and for 退出.
    const auto action = [this, bar](const char *key, const char *text, void (StockBillWindow::*slot)()) {
        QAction *a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(key));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("Create", "建立新单", &StockBillWindow::create);
    action("DeleteAll", "作废", &StockBillWindow::voidShownBill);
    bar->addSeparator();
    connect(action("First", "首张", nullptr), &QAction::triggered, this, [this] { browse(Move::First); });
    connect(action("Previous", "上翻", nullptr), &QAction::triggered, this, [this] { browse(Move::Previous); });
    connect(action("Next", "下翻", nullptr), &QAction::triggered, this, [this] { browse(Move::Next); });
    connect(action("End", "末张", nullptr), &QAction::triggered, this, [this] { browse(Move::End); });
    action("Find", "查找", &StockBillWindow::find);
    bar->addSeparator();
    action("Delete", "单品作废", &StockBillWindow::voidSelectedLine);
    action("Modify", "修改表头", &StockBillWindow::modify);
    action("Print", "打印", &StockBillWindow::print);
    action("Update", "记帐", &StockBillWindow::post);
    bar->addSeparator();
    action("Help", "帮助", &StockBillWindow::help);
    connect(action("Exit", "退出", nullptr), &QAction::triggered, this, &QDialog::close);
}

void StockBillWindow::buildHeader(QFrame *frame)
{
    txtDate_ = named<QLineEdit>(traits_.dateBox, frame);
    // A bill keeps the date it was begun on: it never leaves the month it is numbered in.
    txtDate_->setReadOnly(true);
    // The number box is only ever set by the code: the bill's number, or "*" for a bill not yet
    // saved.
    txtZh_ = named<QLineEdit>(QStringLiteral("txtZh"), frame);
    txtZh_->setReadOnly(true);
    cboLb_ = named<QComboBox>(QStringLiteral("cboLb"), frame);
    txtZd_ = named<QLineEdit>(QStringLiteral("txtZd"), frame);
    txtJz_ = named<QLineEdit>(QStringLiteral("txtJz"), frame);
    txtHj_ = named<QLineEdit>(QStringLiteral("txtHj"), frame);
    // These three boxes only show values read from the bill header.
    for (QLineEdit *shown : {txtZd_, txtJz_, txtHj_})
        shown->setReadOnly(true);

    auto *grid = new QGridLayout(frame);
    const auto put = [&](int row, int column, const QString &label, QWidget *box) {
        grid->addWidget(new QLabel(label, frame), row, column);
        grid->addWidget(box, row, column + 1);
    };
    put(0, 0, traits_.dateLabel, txtDate_);
    put(0, 2, traits_.numberLabel, txtZh_);
    put(0, 4, traits_.kindLabel, cboLb_);
    // Transfers get an issuing and a receiving warehouse and no supplier; the other kinds get one
    // warehouse and a supplier box with its list button. Widgets not made here stay null, which
    // lock, ClearBill, openLists and others check for.
    if (transfer()) {
        cboCkc_ = named<QComboBox>(QStringLiteral("cboCkc"), frame);
        cboCkr_ = named<QComboBox>(QStringLiteral("cboCkr"), frame);
        put(1, 0, QStringLiteral("调出仓库"), cboCkc_);
        put(1, 2, QStringLiteral("调入仓库"), cboCkr_);
    } else {
        cboCk_ = named<QComboBox>(QStringLiteral("cboCk"), frame);
        put(0, 6, traits_.warehouseLabel, cboCk_);
        txtGhdw_ = named<QLineEdit>(QStringLiteral("txtGhdw"), frame);
        txtGhdw_->setMaxLength(20);
        cmdGhdw_ = named<QPushButton>(QStringLiteral("cmdGhdw"), QStringLiteral("…"), frame);
        auto *supplier = new QHBoxLayout;
        supplier->addWidget(txtGhdw_, 1);
        supplier->addWidget(cmdGhdw_);
        grid->addWidget(new QLabel(traits_.supplierLabel, frame), 1, 0);
        grid->addLayout(supplier, 1, 1, 1, 3);
    }
    // A stock-in bill records a buyer and an inspector; the other kinds record a single handler.
    if (stockIn()) {
        txtCg_ = named<QLineEdit>(QStringLiteral("txtCg"), frame);
        txtYs_ = named<QLineEdit>(QStringLiteral("txtYs"), frame);
        put(1, 4, QStringLiteral("采购员"), txtCg_);
        put(1, 6, QStringLiteral("验收员"), txtYs_);
    } else {
        txtJbr_ = named<QLineEdit>(QStringLiteral("txtJbr"), frame);
        put(1, 4, QStringLiteral("经办人"), txtJbr_);
    }
    put(2, 0, QStringLiteral("制单"), txtZd_);
    put(2, 2, QStringLiteral("记帐"), txtJz_);
    put(2, 4, QStringLiteral("合计"), txtHj_);

    // Changing the issuing warehouse drops the goods looked up in the other one.
    for (QComboBox *box : {cboCk_, cboCkc_, cboCkr_})
        if (box && issuesStock())
            connect(box, &QComboBox::currentIndexChanged, this, [this] { txtBm_->clear(); });
}

void StockBillWindow::buildLineEntry(QFrame *frame)
{
    txtBm_ = named<QLineEdit>(QStringLiteral("txtBm"), frame);
    // The key filters shape what can be typed: a look-up code in the code box, numbers in the
    // amount boxes.
    helpers::KeyFilter::install(txtBm_, helpers::KeyFilter::Lookup);
    auto *cmdSpxx = named<QPushButton>(QStringLiteral("cmdSpxx"), QStringLiteral("…"), frame);
    txtSl_ = named<QLineEdit>(QStringLiteral("txtSl"), frame);
    helpers::KeyFilter::install(txtSl_, helpers::KeyFilter::Numeric);
    txtBz_ = named<QLineEdit>(QStringLiteral("txtBz"), frame);
    cmdSplr_ = named<QPushButton>(QStringLiteral("cmdSplr"), QStringLiteral("保存(&S)"), frame);
    lblPm_ = named<QLabel>(QStringLiteral("lblPm"), frame);

    auto *grid = new QGridLayout(frame);
    const auto put = [&](int row, int column, const QString &label, QWidget *box) {
        grid->addWidget(new QLabel(label, frame), row, column);
        grid->addWidget(box, row, column + 1);
    };
    auto *code = new QHBoxLayout;
    code->addWidget(txtBm_, 1);
    code->addWidget(cmdSpxx);
    grid->addWidget(new QLabel(QStringLiteral("编(条)码"), frame), 0, 0);
    grid->addLayout(code, 0, 1);
    put(0, 2, QStringLiteral("数量"), txtSl_);
    // A stock-in line is entered with a subtotal amount; out and transfer lines are entered with a
    // unit price.
    if (stockIn()) {
        txtXj_ = named<QLineEdit>(QStringLiteral("txtXj"), frame);
        helpers::KeyFilter::install(txtXj_, helpers::KeyFilter::Numeric);
        put(0, 4, QStringLiteral("小计"), txtXj_);
    } else {
        txtDj_ = named<QLineEdit>(QStringLiteral("txtDj"), frame);
        helpers::KeyFilter::install(txtDj_, helpers::KeyFilter::Numeric);
        put(0, 4, QStringLiteral("单价"), txtDj_);
    }
    put(0, 6, QStringLiteral("备注"), txtBz_);
    grid->addWidget(cmdSplr_, 0, 8);
    grid->addWidget(lblPm_, 1, 0, 1, 4);
    // Issuing kinds show the stock and cost of the goods entered, and watch the quantity box's
    // focus through eventFilter so the quantity is kept within the stock.
    if (issuesStock()) {
        lblKc_ = named<QLabel>(QStringLiteral("lblKc"), frame);
        lblDj_ = named<QLabel>(QStringLiteral("lblDj"), frame);
        put(1, 4, QStringLiteral("库存数量:"), lblKc_);
        put(1, 6, QStringLiteral("成本单价:"), lblDj_);
        txtSl_->installEventFilter(this);
    }

    connect(cmdSplr_, &QPushButton::clicked, this, &StockBillWindow::SaveBillLine);
    // The same button opens the goods browser and closes it again.
    connect(cmdSpxx, &QPushButton::clicked, this, [this] {
        if (fraSpxx_->isVisible())
            fraSpxx_->dismiss();
        else
            fraSpxx_->popUp();
    });
}

void StockBillWindow::buildPopUps()
{
    // Places a pop-up at an offset given in twips, converted for this window.
    const auto at = [this](QWidget *w, int x, int y) {
        w->move(helpers::TwipsToPixels(x, this), helpers::TwipsToPixels(y, this));
    };
    fraSpxx_ = new GoodsBrowser({QStringLiteral("select 编码,条码,品名2,规格,单位,品种类别,折合数量,库存编码,成本,库存统计 from 商品信息"),
                                 QString(), QStringLiteral("商品信息.编码=库存编码")},
                                {Code, QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("品种类别")},
                                {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                                 QStringLiteral("类别")},
                                this);
    at(fraSpxx_, 4920, 600);
    // A code picked in the browser is looked up exactly like a typed code (browserPicked).
    connect(fraSpxx_, &GoodsBrowser::picked, this, &StockBillWindow::browserPicked);
    connect(fraSpxx_, &GoodsBrowser::closed, this, [this] {
        fraSpxx_->dismiss();
        txtBm_->setFocus();
    });

    // Lists the goods when a mnemonic or a barcode matches more than one; picking one goes to
    // matchPicked.
    fraTm_ = new GoodsMatches({Code, QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("成本")},
                              {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位"),
                               QStringLiteral("单价")},
                              this);
    // Column 4 is the cost, shown under the 单价 heading.
    fraTm_->list()->setColumnFormat(4, forms::ColumnFormat::Standard);
    at(fraTm_, 4920, traits_.matchesTopTwips);
    connect(fraTm_, &GoodsMatches::picked, this, &StockBillWindow::matchPicked);
    // After the list closes only stock-in windows put the focus back in the code box.
    connect(fraTm_, &GoodsMatches::closed, this, [this] {
        fraTm_->dismiss();
        if (stockIn())
            txtBm_->setFocus();
    });

    // Transfers have no supplier box, so they get no supplier list.
    if (!txtGhdw_)
        return;
    forms::PickList::Names names{QStringLiteral("fraGhdw"), traits_.supplierLabel + QStringLiteral("(&G)"),
                                 QStringLiteral("txtQ_Ghdw"), QStringLiteral("cmdGhcj"), QStringLiteral("datGhdw"),
                                 QStringLiteral("grdGhdw")};
    names.findCaption = QStringLiteral("查询(&Q)");
    names.closeCaption = QStringLiteral("关闭(&X)");
    names.okCaption = QStringLiteral("确定(&O)");
    names.errorTitle = QStringLiteral("供应商查询");
    fraGhdw_ = new forms::PickList(names, QStringLiteral("select 编码,供应商名称 from 供应商信息"), QStringLiteral("供应商名称"),
                                   {QStringLiteral("编码"), QStringLiteral("供应商名称")}, this);
    at(fraGhdw_, 4200, 1440);
    // A visible list is hidden; a hidden one is shown only when load reports success.
    connect(cmdGhdw_, &QPushButton::clicked, this, [this] {
        if (fraGhdw_->isVisible()) {
            fraGhdw_->hide();
        } else if (fraGhdw_->load()) {
            fraGhdw_->popUp();
        }
    });
    connect(fraGhdw_, &forms::PickList::picked, this, &StockBillWindow::supplierPicked);
    connect(fraGhdw_, &forms::PickList::closed, this, &StockBillWindow::closeSupplierList);
}

void StockBillWindow::buildHelp()
{
    if (!stockIn())
        return;
    // The help panel exists only in stock-in windows; help does nothing in the others.
    fraHelp_ = named<QFrame>(QStringLiteral("fraHelp"), this);
    fraHelp_->setFrameShape(QFrame::Panel);
    fraHelp_->setFrameShadow(QFrame::Raised);
    fraHelp_->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(fraHelp_);
    auto *title = new QLabel(QStringLiteral("建立新单"), fraHelp_);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    for (const char *line : {"1.点建立新单按钮。", "2.输入供货单位编码或通过供货单位后面的参照按钮从中选择，按回车确定。",
                             "3.选择入库类别(入库方式)。", "4.输入入库商品的采购和验收人员。",
                             "5.输入商品。输入商品提供两种输入方法：",
                             "(1).在编码处输入商品编码、条形码或助记符，并按回车确认输入。",
                             "(2).点击编码后面的商品参照按钮，从列出的商品中进行选择，并按回车键选中要输入的商品。",
                             "6.输入此种商品本次入库数量和入库金额小计并按回车，输入备注信息，按输入按钮进行输入。",
                             "7.至此，商品输入成功。继续输入重复5.6两步。",
                             "8.我还是不会怎么办，打电话咨询了，我也不知道该怎么办了。"}) {
        auto *text = new QLabel(QString::fromUtf8(line), fraHelp_);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    auto *understood = named<QCheckBox>(QStringLiteral("chkHelp"), QStringLiteral("我知道了"), fraHelp_);
    layout->addWidget(understood);
    fraHelp_->resize(420, 360);
    fraHelp_->move(helpers::TwipsToPixels(6360, this), helpers::TwipsToPixels(720, this));
    fraHelp_->hide();
    // The check box works as a close button and unchecks itself so it is unchecked next time.
    connect(understood, &QCheckBox::clicked, this, [this, understood] {
        understood->setChecked(false);
        fraHelp_->hide();
    });
}

void StockBillWindow::buildEnterChains()
{
    // Enter moves through these boxes in the order added; a check returning false holds the focus
    // in its box.
    auto *chain = new helpers::EnterChain(this);
    chain->add(cboLb_);
    if (transfer()) {
        chain->add(cboCkc_).add(cboCkr_);
    } else {
        chain->add(cboCk_);
        // The supplier step always moves on: an unknown supplier is cleared by resolveSupplier,
        // and lineChecksPass or modify deal with it later.
        chain->add(txtGhdw_, [this] {
            resolveSupplier();
            return true;
        });
    }
    if (stockIn()) {
        // The buyer must be filled in before Enter leaves the box.
        chain->add(txtCg_, [this] { return !blank(txtCg_); });
        chain->add(txtYs_);
    } else {
        chain->add(txtJbr_);
    }
    chain->add(txtBm_, [this] {
        if (!txtBm_->text().isEmpty())
            LookUpGoods();
        return false; // the look-up moves the focus itself
    });
    if (stockIn()) {
        // A stock-in quantity must be above zero and its subtotal not negative before Enter moves
        // on.
        chain->add(txtSl_, [this] { return numberIn(txtSl_) > 0; });
        chain->add(txtXj_, [this] { return numberIn(txtXj_) >= 0; });
    } else {
        chain->add(txtSl_).add(txtDj_);
    }
    chain->add(txtBz_).finishOn(cmdSplr_);
    // Enter in the number box goes on to the code box.
    (new helpers::EnterChain(this))->add(txtZh_, [this] {
        txtBm_->setFocus(Qt::TabFocusReason);
        return false;
    });
}

void StockBillWindow::openLists()
{
    db::Database &mis = db();
    // When the grid's connection is not open, the one from openMis is assigned into it, and db()
    // returns it from then on.
    if (!mis.isOpen())
        mis = openMis();
    // goods_ is kept open, ordered by code, for FindGoodsBy; each look-up moves its current row to
    // the goods found.
    goods_ = mis.openRecordset(
        QStringLiteral("select 编码,条码,品名2,规格,单位,成本,品种类别,折合数量,库存编码,库存统计 from 商品信息 order by 编码"));
    fraSpxx_->fillCategories(mis, traits_.categorySeparator);
    // The fixed "00" entry comes first, before the warehouses of the table.
    QStringList warehouses = {QStringLiteral("00 门  市")};
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select 编码,仓库名称 from 仓库信息 order by 编码")); !rs.eof();
         rs.moveNext())
        warehouses << rs.value(Code).toString() + QLatin1Char(' ') + rs.value(QStringLiteral("仓库名称")).toString();
    for (QComboBox *box : {cboCk_, cboCkc_, cboCkr_}) {
        if (!box)
            continue;
        // Blocked so that filling and selecting the box does not fire the connection that clears
        // the code box.
        const QSignalBlocker quiet(box);
        box->addItems(warehouses);
        box->setCurrentIndex(0);
    }
    // Each kind reads only the categories carrying its own flag.
    const QString flag = stockIn() ? QStringLiteral("S") : transfer() ? QStringLiteral("B") : QStringLiteral("F");
    for (db::Recordset rs = mis.openRecordset(QStringLiteral("select 编码,类别名称 from 收发类别 where 收发标志 = ? order by 编码"),
                                              {flag});
         !rs.eof(); rs.moveNext())
        cboLb_->addItem(rs.value(Code).toString() + QLatin1Char(' ') + rs.value(QStringLiteral("类别名称")).toString());
    if (cboLb_->count() > 0)
        cboLb_->setCurrentIndex(0);
    // Only stock-in and stock-out windows have a supplier list to load.
    if (fraGhdw_)
        fraGhdw_->load();
    // month_ holds the bill headers whose date agrees with the business date in its first seven
    // characters, ordered by bill number.
    month_ = mis.openRecordset(QStringLiteral("select * from ") + billTables(traits_.kind).header
                                   + QStringLiteral(" where left(记帐日期,7) = ? order by 记帐单号"),
                               {AppInfo.BusinessDate.left(7)});
}

// ---- the bill shown

void StockBillWindow::showCurrentBill()
{
    // Reads the key from month_'s current row, which the caller has positioned.
    const BillKey key{month_.value(Date).toString(), month_.value(Number).toInt()};
    shown_ = key;
    datPz_->open(linesSql(), {key.date, db::Value(key.number)});
    ShowBill();
    // A posted bill is shown locked; any other bill opens for editing.
    if (shownPosted())
        LockBill();
    else
        UnlockBill();
}

void StockBillWindow::rereadShownBill()
{
    // The position is taken before the requery, so that a bill that has gone is replaced by the
    // row now at that place.
    const int position = month_.absolutePosition();
    if (!shown_)
        return rereadMonth(position);
    const BillKey key = *shown_;
    // The requery picks up changes from other stations, so the bill is found again by its key
    // instead of by its old position.
    month_.requery();
    if (month_.findFirst(QStringLiteral("记帐日期 = ? and 记帐单号 = ?"), {key.date, db::Value(key.number)}))
        showCurrentBill();
    else
        rereadMonth(position); // voided meanwhile
}

void StockBillWindow::showEmptyNewBill()
{
    // With shown_ empty, print, modify, post and the voids do nothing until a bill is shown again.
    shown_.reset();
    datPz_->close();
    // The grid is now empty, so the warehouse lock follows locked_ alone.
    settleWarehouseLock();
}

bool StockBillWindow::shownPosted() const
{
    // Needs a bill shown and month_ on a row; the bill counts as posted when its 记帐 column is not
    // empty.
    return shown_ && !month_.bof() && !month_.eof() && !month_.value(Mark).toString().isEmpty();
}

void StockBillWindow::rereadMonth(int position)
{
    month_.requery();
    if (month_.recordCount() == 0)
        return showEmptyMonth();
    // Positions count from 0: position 5 with three rows left gives min(5, 2) = 2, the last row.
    month_.setAbsolutePosition(std::clamp(position, 0, month_.recordCount() - 1));
    showCurrentBill();
}

void StockBillWindow::showEmptyMonth()
{
    // ClearBill runs before LockBill and showEmptyNewBill, so the blank header is what stays
    // locked.
    ClearBill();
    fraBt_->setEnabled(false);
    LockBill();
    showEmptyNewBill();
}

void StockBillWindow::ShowBill()
{
    {
        // The warehouse boxes keep the goods entered while a bill is only shown.
        const QSignalBlocker a(cboCk_), b(cboCkc_), c(cboCkr_);
        // A code missing from a list leaves the list's last entry chosen, by chooseByCode.
        chooseByCode(cboLb_, month_.value(QStringLiteral("收发类别")).toString());
        if (transfer()) {
            chooseByCode(cboCkc_, month_.value(QStringLiteral("调出仓库")).toString());
            chooseByCode(cboCkr_, month_.value(QStringLiteral("调入仓库")).toString());
        } else {
            chooseByCode(cboCk_, month_.value(QStringLiteral("仓库")).toString());
        }
    }
    if (txtGhdw_)
        showSupplier(month_.value(QStringLiteral("记帐单位")).toString());
    txtDate_->setText(month_.value(Date).toString());
    txtZh_->setText(month_.value(Number).toString());
    // The total is shown with two decimals.
    txtHj_->setText(month_.value(QStringLiteral("合计")).toCurrency().toFixed(2));
    if (stockIn()) {
        txtCg_->setText(month_.value(QStringLiteral("采购员")).toString());
        txtYs_->setText(month_.value(QStringLiteral("验收人")).toString());
    } else {
        txtJbr_->setText(month_.value(QStringLiteral("经办人")).toString());
    }
    txtZd_->setText(month_.value(QStringLiteral("制单")).toString());
    // The 记帐 value shown here is what shownPosted tests.
    txtJz_->setText(month_.value(Mark).toString());
}

void StockBillWindow::LockBill()
{
    // txtDate_ and txtZh_ are not in the list: they are read-only all the time.
    locked_ = true;
    for (QWidget *box : std::initializer_list<QWidget *>{cboLb_, cboCk_, cboCkc_, cboCkr_, txtGhdw_, txtCg_, txtYs_, txtJbr_})
        lock(box, true);
    if (cmdGhdw_)
        cmdGhdw_->setEnabled(false);
    // Disabling the entry frame also makes scans go nowhere (scanned tests it).
    fraSplr_->setEnabled(false);
}

void StockBillWindow::UnlockBill()
{
    locked_ = false;
    for (QWidget *box : std::initializer_list<QWidget *>{cboLb_, cboCk_, cboCkc_, cboCkr_, txtGhdw_, txtCg_, txtYs_, txtJbr_})
        lock(box, false);
    if (cmdGhdw_)
        cmdGhdw_->setEnabled(true);
    fraSplr_->setEnabled(true);
    // Issuing bills with lines get their warehouse boxes locked again straight after being
    // unlocked.
    settleWarehouseLock();
}

void StockBillWindow::settleWarehouseLock()
{
    if (!issuesStock())
        return;
    // For out and transfer bills the warehouses are locked while the bill is locked or its grid
    // holds any line. For stock-in they follow LockBill and UnlockBill alone.
    const bool locked = locked_ || !datPz_->isEmpty();
    for (QComboBox *box : {cboCk_, cboCkc_, cboCkr_})
        lock(box, locked);
}

void StockBillWindow::ClearBill()
{
    if (txtGhdw_)
        txtGhdw_->clear();
    supplierCode_.clear();
    supplierName_.clear();
    for (QLineEdit *person : {txtCg_, txtYs_, txtJbr_})
        if (person)
            person->clear();
    txtDate_->setText(AppInfo.BusinessDate);
    // "*" marks a bill that has no number yet.
    txtZh_->setText(QStringLiteral("*"));
    txtHj_->setText(QStringLiteral("0.00"));
    txtJz_->clear();
    // false keeps the goods labels; only the entry boxes and entered_ are cleared.
    clearEntry(false);
    // Only stock-in bills show the operator as maker before saving.
    txtZd_->setText(stockIn() ? CurrentOperator.Code : QString());
}

// ---- the toolbar

void StockBillWindow::create()
{
    // The header frame can be disabled by an empty month or by showEmptyMonth.
    if (!fraBt_->isEnabled())
        fraBt_->setEnabled(true);
    if (locked_)
        UnlockBill();
    // The header is cleared only when a bill with lines was shown; otherwise what was typed in it
    // stays.
    if (!datPz_->isEmpty())
        ClearBill();
    showEmptyNewBill();
    txtZh_->setText(QStringLiteral("*"));
    cboLb_->setFocus();
    // addMode_ now being set makes the next SaveBillLine create the bill through saveFirstLine,
    // and makes modify and post do nothing.
    finishAction(true);
}

void StockBillWindow::voidShownBill()
{
    if (!shown_ || datPz_->isEmpty())
        return;
    // The bill's name is used in all the messages below.
    const QString name = billName();
    if (shownPosted()) {
        tell(QStringLiteral("该[%1]已记帐，不能执行作废操作！").arg(name));
        return;
    }
    if (ui::message(this, QStringLiteral("确认要作废当前[%1]吗?").arg(name), ui::boxTitle(traits_.task), ui::Buttons::YesNo,
                    ui::Icon::Question, ui::Button::No)
        != ui::Button::Yes)
        return;
    try {
        // Taken before voiding, so the month is shown again at the neighbouring bill.
        const int position = month_.absolutePosition();
        voidBill(db(), traits_.kind, *shown_);
        rereadMonth(position);
    } catch (const BillChanged &change) {
        // Another station posted or voided the bill: say so and show it as it now stands.
        return billChangedMeanwhile(change);
    } catch (const db::Error &e) {
        return toolbarError(e);
    }
    finishAction(false);
}

void StockBillWindow::browse(Move move)
{
    if (month_.recordCount() == 0)
        return;
    try {
        // False when month_ is before its first or after its last row.
        const bool onRow = !month_.bof() && !month_.eof();
        switch (move) {
        case Move::First:
            month_.moveFirst();
            break;
        case Move::Previous:
            // On the first row, movePrevious gives bof and moveFirst puts it back, so 上翻 stays on
            // the first bill; without a current row it goes to the first.
            if (onRow)
                month_.movePrevious();
            if (month_.bof() || !onRow)
                month_.moveFirst();
            break;
        case Move::Next:
            // Next stops on the last bill the same way, and goes to the last bill when there is no
            // current row.
            if (onRow)
                month_.moveNext();
            if (month_.eof() || !onRow)
                month_.moveLast();
            break;
        case Move::End:
            month_.moveLast();
            break;
        }
        showCurrentBill();
    } catch (const db::Error &e) {
        return toolbarError(e);
    }
    // 末张 leaves the add mode and the entry boxes as they were.
    if (move != Move::End)
        finishAction(false);
}

void StockBillWindow::find()
{
    const QString name = billName();
    const std::optional<QString> typed =
        ui::inputBox(this, QStringLiteral("请输入[%1]号：").arg(name), QStringLiteral("[%1]查询").arg(name));
    if (!typed)
        return;
    // Zero, negative or non-numeric input is ignored.
    const double number = text::leadingNumber(*typed);
    if (number <= 0)
        return;
    try {
        // A number not found in the month shows the last bill, unless the month holds none.
        if (!month_.findFirst(QStringLiteral("记帐单号 = ?"), {number})) {
            if (month_.recordCount() == 0)
                return;
            month_.moveLast();
        }
        showCurrentBill();
    } catch (const db::Error &e) {
        return toolbarError(e);
    }
    finishAction(false);
}

void StockBillWindow::voidSelectedLine()
{
    if (!shown_ || !datPz_->hasCurrentRow())
        return;
    if (shownPosted()) {
        tell(QStringLiteral("该[%1]已记帐，不能进行任何修改操作！").arg(billName()));
        return;
    }
    // The grid's current row is the line voidLine is given.
    db::Recordset &lines = datPz_->recordset();
    try {
        const int line = lines.absolutePosition();
        const VoidedLine voided = voidLine(db(), traits_.kind, *shown_, lines);
        // When voidLine reports the whole bill voided, the month is reread at the current
        // position, which shows a neighbouring bill or the empty month.
        if (voided.billVoided) {
            rereadMonth(month_.absolutePosition());
        } else {
            // Otherwise the new total comes back from voidLine.
            txtHj_->setText(voided.total.toFixed(2));
            // The line after the voided one, or the one before when it was the last.
            lines.setAbsolutePosition(std::min(line, lines.recordCount() - 1));
            settleWarehouseLock();
        }
    } catch (const BillChanged &change) {
        return billChangedMeanwhile(change);
    } catch (const db::Error &e) {
        return toolbarError(e);
    }
    finishAction(false);
}

void StockBillWindow::modify()
{
    // A new bill has no header of its own until its first line; the bill shown before stays as it is.
    if (!addMode_.isEmpty() || !shown_ || shownPosted())
        return;
    // An empty supplier box resolves to no supplier; text naming no supplier stops the change.
    if (txtGhdw_ && !resolveSupplier()) {
        refuse(QStringLiteral("请选择记帐单位！"), txtGhdw_);
        return;
    }
    HeaderChange change;
    change.kindCode = codeOf(cboLb_);
    change.unit = supplierCode_;
    if (stockIn()) {
        // Only stock-in bills send the warehouse; the other kinds send the handler alone, so their
        // warehouses stay as saved.
        change.warehouse = codeOf(cboCk_);
        change.buyer = txtCg_->text();
        change.inspector = txtYs_->text();
    } else {
        change.handler = txtJbr_->text();
    }
    try {
        modifyHeader(db(), traits_.kind, *shown_, change);
        // Shows the bill as stored, so the boxes hold what modifyHeader wrote.
        rereadShownBill();
    } catch (const BillChanged &e) {
        return billChangedMeanwhile(e);
    } catch (const db::Error &e) {
        return toolbarError(e);
    }
    finishAction(false);
}

void StockBillWindow::print()
{
    // A bill without lines (the empty month, a new bill before its first line) prints nothing.
    if (!shown_ || datPz_->isEmpty())
        return;
    // The boxes as shown; a list's entry without its two-character code keeps the blank after it.
    const auto name = [](const QComboBox *box) { return box->currentText().mid(2); };
    // Label and value pairs handed to the printer; which of them are present depends on the kind
    // of bill.
    QList<std::pair<QString, QString>> aliases;
    if (transfer()) {
        aliases = {{QStringLiteral("调出仓库"), name(cboCkc_)}, {QStringLiteral("调入仓库"), name(cboCkr_)}};
    } else {
        aliases = {{QStringLiteral("供货单位"), txtGhdw_->text()}, {traits_.warehouseLabel, name(cboCk_)}};
    }
    aliases.append({{QStringLiteral("记帐日期"), txtDate_->text()},
                    {traits_.kindLabel, name(cboLb_)},
                    {QStringLiteral("记帐单号"), txtZh_->text()}});
    if (stockIn())
        aliases.append({{QStringLiteral("采购"), txtCg_->text()}, {QStringLiteral("验收"), txtYs_->text()}});
    else
        aliases.append({QStringLiteral("经办"), txtJbr_->text()});
    aliases.append({QStringLiteral("制单"), txtZd_->text()});
    // When printing does not go through, the entry boxes and add mode stay as they were.
    if (!printer_->print(traits_.kind, *shown_, datPz_->recordset().recordCount(), aliases))
        return;
    finishAction(false);
}

void StockBillWindow::post()
{
    // A new bill has nothing to post until its first line; the bill shown before stays as it is.
    // A bill shown open may have been posted by another station since: the posting finds out.
    if (!addMode_.isEmpty() || !shown_ || locked_)
        return;
    try {
        // Posted here or by another station meanwhile: shown posted, locked, from its first line.
        PostStockBill(db(), traits_.kind, *shown_, CurrentOperator.Code);
        rereadShownBill();
    } catch (const PostingRefused &refused) {
        // A refused posting shows its message and leaves the bill as it is shown.
        ui::message(this, refused.message(), ui::boxTitle(traits_.task), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    } catch (const BillChanged &change) {
        return billChangedMeanwhile(change);
    } catch (const db::Error &e) {
        return toolbarError(e);
    }
    finishAction(false);
}

void StockBillWindow::help()
{
    if (!fraHelp_)
        return;
    // Only stock-in windows have the panel; help returns at once in the others.
    forms::popUpInside(fraHelp_);
    finishAction(false);
}

void StockBillWindow::finishAction(bool created)
{
    // Add mode is held as a non-empty string; every check in this window only tests whether it is
    // empty.
    addMode_ = created ? QStringLiteral("增加") : QString();
    clearEntry(false);
}

void StockBillWindow::billChangedMeanwhile(const BillChanged &change)
{
    const QString name = billName();
    // Any reason other than Posted is reported as voided.
    tell(change.reason() == BillChanged::Posted ? QStringLiteral("该[%1]已记帐，不能进行任何修改操作！").arg(name)
                                                : QStringLiteral("该[%1]已作废，不能进行任何修改操作！").arg(name));
    // Rereading can fail too; that error is reported and the window stays as it is.
    try {
        rereadShownBill();
    } catch (const db::Error &e) {
        toolbarError(e);
    }
}

void StockBillWindow::toolbarError(const db::Error &error)
{
    ui::message(this, QStringLiteral("未知错误：\r\n\r\n错误信息%1").arg(error.detail()), ui::boxTitle(traits_.task),
                ui::Buttons::Ok, ui::Icon::Warning);
}

// ---- the supplier

bool StockBillWindow::resolveSupplier()
{
    // Example: typing a supplier's code finds it, stores code and name, and replaces the text with
    // the name; a later call with that name still in the box returns true without a query.
    const QString typed = txtGhdw_->text().trimmed();
    if (typed.isEmpty()) {
        supplierCode_.clear();
        supplierName_.clear();
        return true;
    }
    // The query below matches codes only, so a typed name is accepted only when it is the name
    // already stored.
    if (!supplierCode_.isEmpty() && typed == supplierName_.trimmed())
        return true;
    try {
        db::Recordset rs =
            db().openRecordset(QStringLiteral("select 编码,供应商名称 from 供应商信息 where 编码 = ?"), {typed});
        if (!rs.eof()) {
            supplierCode_ = rs.value(Code).toString();
            supplierName_ = rs.value(QStringLiteral("供应商名称")).toString();
            txtGhdw_->setText(supplierName_);
            return true;
        }
    } catch (const db::Error &e) {
        // A database error is shown and then handled like an unknown supplier.
        forms::showError(this, e, QStringLiteral("供应商查询"));
    }
    // Unknown text is cleared from the box with the stored supplier, so it is never saved as a
    // unit.
    supplierCode_.clear();
    supplierName_.clear();
    txtGhdw_->clear();
    return false;
}

void StockBillWindow::showSupplier(const QString &code)
{
    // Database errors are not caught here; they go to whoever showed the bill.
    supplierCode_.clear();
    supplierName_.clear();
    if (!code.isEmpty()) {
        db::Recordset rs = db().openRecordset(QStringLiteral("select 编码,供应商名称 from 供应商信息 where 编码 = ?"), {code});
        if (!rs.eof()) {
            supplierCode_ = rs.value(Code).toString();
            supplierName_ = rs.value(QStringLiteral("供应商名称")).toString();
        }
    }
    // An empty or unknown code leaves the box empty.
    txtGhdw_->setText(supplierName_);
}

void StockBillWindow::supplierPicked()
{
    // The supplier is taken from the pick list's current row.
    const db::Recordset &rs = fraGhdw_->list()->recordset();
    supplierCode_ = rs.value(Code).toString();
    supplierName_ = rs.value(QStringLiteral("供应商名称")).toString();
    txtGhdw_->setText(supplierName_);
    fraGhdw_->hide();
    // The list is loaded again after each pick or close.
    fraGhdw_->load();
    (stockIn() ? txtCg_ : txtJbr_)->setFocus();
}

void StockBillWindow::closeSupplierList()
{
    fraGhdw_->hide();
    fraGhdw_->load();
    txtGhdw_->setFocus();
}

// ---- line entry

void StockBillWindow::LookUpGoods()
{
    // The text is tried in turn as a mnemonic, as a barcode and, failing both, as a goods code.
    const QString typed = txtBm_->text();
    if (typed.isEmpty())
        return;
    try {
        if (isMnemonicStart(typed, false)) {
            const GoodsCriteria mnemonic = mnemonicCriteria(typed, false);
            const QString sql = QStringLiteral("select 编码,品名2,规格,单位,品种类别,成本 from 商品信息 where ") + mnemonic.where
                              + QStringLiteral(" order by 编码");
            const db::Params &params = mnemonic.params;
            db::Recordset found = db().openRecordset(sql, params);
            // None clears the box, one goes on as a code look-up, and several open the matches
            // list.
            const int count = found.recordCount();
            if (count == 0) {
                tell(QStringLiteral("无助记码为【%1】的商品！").arg(typed));
                txtBm_->clear();
            } else if (count == 1) {
                lookUpCode(found.value(Code).toString());
            } else {
                fraTm_->showRows(sql, params);
            }
            return;
        }
        // Whether the text is a barcode is decided from its form and the configured goods-code
        // length.
        if (goodsKeyOf(typed, AppInfo.GoodsCodeLength) == GoodsKey::Barcode) {
            // FindGoodsBy leaves goods_ on the goods found, which takeGoods then reads.
            switch (FindGoodsBy(goods_, GoodsKey::Barcode, typed)) {
            case GoodsMatch::None:
                tell(QStringLiteral("无条码为【%1】的商品！").arg(typed));
                txtBm_->clear();
                lblPm_->clear();
                return;
            case GoodsMatch::Several:
                // The barcode is trimmed for the query.
                fraTm_->showRows(QStringLiteral("select 编码,品名2,规格,单位,品种类别,成本 from 商品信息 where 条码 = ? order by 编码"),
                                 {typed.trimmed()});
                return;
            case GoodsMatch::One:
                return takeGoods();
            }
        }
        // Reached only for text that is neither a mnemonic nor a barcode.
        lookUpCode(typed);
    } catch (const db::Error &e) {
        ui::message(this, forms::maintenanceErrorText(e), traits_.saveErrorTitle, ui::Buttons::Ok, traits_.saveErrorIcon);
    }
}

void StockBillWindow::lookUpCode(const QString &code)
{
    // The box shows the code before the search, and is cleared again if nothing is found.
    txtBm_->setText(code);
    if (FindGoodsBy(goods_, GoodsKey::Code, code) == GoodsMatch::None) {
        tell(QStringLiteral("无编码为【%1】的商品！").arg(code));
        txtBm_->clear();
        lblPm_->clear();
        return;
    }
    takeGoods();
}

void StockBillWindow::takeGoods()
{
    // Reads the row goods_ is on, as FindGoodsBy left it.
    Goods g;
    g.code = goods_.value(Code).toString();
    g.name = goods_.value(QStringLiteral("品名2")).toString();
    g.spec = goods_.value(QStringLiteral("规格")).toString();
    g.unit = goods_.value(QStringLiteral("单位")).toString();
    g.cost = goods_.value(QStringLiteral("成本")).toDouble();
    g.rate = goods_.value(QStringLiteral("折合数量")).toDouble();
    g.stockCode = goods_.value(QStringLiteral("库存编码")).toString();
    // entered_ lets SaveBillLine tell whether the code box still names these goods.
    entered_ = g;
    txtBm_->setText(g.code);
    if (stockIn()) {
        // Stock-in shows the cost as stored, after the bracketed name, spec and unit.
        lblPm_->setText(goodsLabel(g.name, g.spec, g.unit) + QStringLiteral("[%1]").arg(goods_.value(QStringLiteral("成本")).toString()));
        txtSl_->setFocus();
        return;
    }
    lblPm_->setText(goodsLabel(g.name, g.spec, g.unit));
    showIssuingStock(g);
}

void StockBillWindow::showIssuingStock(const Goods &goods)
{
    // The stock goods: the goods itself, or the one its stock is kept under.
    bool keepsStock = false;
    // Goods whose stock is kept under another code make FindGoodsBy move goods_ to that goods;
    // entered_ was already filled from the row before.
    if (goods.stockCode == goods.code) {
        keepsStock = goods_.value(QStringLiteral("库存统计")).toBool();
    } else if (FindGoodsBy(goods_, GoodsKey::Code, goods.stockCode) != GoodsMatch::None) {
        keepsStock = goods_.value(QStringLiteral("库存统计")).toBool();
    }
    if (keepsStock) {
        QComboBox *issuing = transfer() ? cboCkc_ : cboCk_;
        // The stock looked up is that of the issuing warehouse: the 调出 box for transfers, the
        // single warehouse box otherwise.
        db::Recordset stock = db().openRecordset(QStringLiteral("select 库存量 from 库存信息 where 仓库 = ? and 编码 = ?"),
                                                 {codeOf(issuing), goods.stockCode});
        // With no stock row both labels show zero, a message names the warehouse, and the unit
        // price is set to 0.00.
        if (stock.eof()) {
            lblKc_->setText(QStringLiteral("0.00"));
            lblDj_->setText(QStringLiteral("0.00"));
            ui::message(this, QStringLiteral("[%1]无此商品库存！").arg(issuing->currentText().mid(2)), QStringLiteral("出库管理"),
                        ui::Buttons::Ok, ui::Icon::Information);
            txtDj_->setText(lblDj_->text());
            txtSl_->setFocus();
            return;
        }
        // Stock is kept in the stock goods' units, so it is divided by the goods' rate: a stock of
        // 24 with rate 12 shows "2.000". A rate of zero or less counts as 1.
        const double rate = goods.rate > 0 ? goods.rate : 1;
        lblKc_->setText(QString::number(stock.value(QStringLiteral("库存量")).toDouble() / rate, 'f', 3));
    } else {
        // An empty stock label means no limit: quantityWithinStock lets any quantity through.
        lblKc_->clear();
    }
    // The cost becomes the suggested unit price.
    lblDj_->setText(QString::number(goods.cost, 'f', 2));
    txtDj_->setText(lblDj_->text());
    txtSl_->setFocus();
}

void StockBillWindow::matchPicked(const QString &code)
{
    fraTm_->dismiss();
    try {
        // For out and transfer bills a picked match is looked up like a typed code.
        if (!stockIn())
            return lookUpCode(code);
        txtBm_->setText(code);
        // A code not in goods_ goes to lookUpCode, which reports it.
        if (FindGoodsBy(goods_, GoodsKey::Code, code) == GoodsMatch::None)
            return lookUpCode(code);
        takeGoods();
        // Taken from the list, the goods shows without its cost.
        lblPm_->setText(goodsLabel(entered_->name, entered_->spec, entered_->unit));
    } catch (const db::Error &e) {
        ui::message(this, forms::maintenanceErrorText(e), traits_.saveErrorTitle, ui::Buttons::Ok, traits_.saveErrorIcon);
    }
}

void StockBillWindow::browserPicked(const QString &code)
{
    fraSpxx_->dismiss();
    try {
        lookUpCode(code);
    } catch (const db::Error &e) {
        ui::message(this, forms::maintenanceErrorText(e), traits_.saveErrorTitle, ui::Buttons::Ok, traits_.saveErrorIcon);
    }
}

void StockBillWindow::scanned(const QString &code)
{
    // A scan while no line can be entered goes nowhere.
    if (!fraSplr_->isEnabled())
        return;
    txtBm_->setText(code);
    LookUpGoods();
}

void StockBillWindow::SaveBillLine()
{
    if (txtBm_->text().isEmpty()) {
        txtBm_->setFocus();
        return;
    }
    // The line is saved for the goods the code box names: a code typed without Enter is looked up
    // first, and the clerk sees what it found before saving.
    if (!entered_ || entered_->code != txtBm_->text()) {
        // The look-up fills entered_; the clerk saves again after seeing what was found.
        LookUpGoods();
        return;
    }
    // Alt+S saves without leaving the quantity box: it is kept within the stock here as well.
    quantityWithinStock();
    if (!lineChecksPass())
        return;
    const double quantity = helpers::RoundValue(numberIn(txtSl_), 3, 1);
    // Stock-in lines are made from the subtotal, others from the unit price.
    const BillLine line = stockIn() ? lineFromAmount(entered_->code, quantity, db::Currency::fromDouble(numberIn(txtXj_)), txtBz_->text())
                                    : lineFromPrice(entered_->code, quantity, db::Currency::fromDouble(numberIn(txtDj_)), txtBz_->text());
    try {
        db::Currency total;
        if (!addMode_.isEmpty()) {
            // In add mode the bill is created with this line and numbered from lastNumber_, which
            // then takes the new number.
            const SavedLine saved = saveFirstLine(db(), traits_.kind, newBillFromBoxes(), lastNumber_, line);
            lastNumber_ = saved.bill.number;
            addMode_.clear();
            total = saved.total;
            // The new bill is found in the requeried month and shown, which fills shown_ and the
            // grid.
            month_.requery();
            month_.findFirst(QStringLiteral("记帐日期 = ? and 记帐单号 = ?"), {saved.bill.date, db::Value(saved.bill.number)});
            showCurrentBill();
        } else {
            // Otherwise the line goes into the bill shown, and saveLine returns the bill's new
            // total.
            total = saveLine(db(), traits_.kind, *shown_, line);
            datPz_->recordset().requery();
        }
        txtHj_->setText(total.toFixed(2));
        datPz_->refresh();
        // The newest line is selected.
        if (!datPz_->isEmpty())
            datPz_->recordset().moveLast();
        // The first line of an issuing bill locks its warehouse boxes from here on.
        settleWarehouseLock();
    } catch (const BillChanged &change) {
        return billChangedMeanwhile(change);
    } catch (const db::Error &e) {
        ui::message(this, forms::maintenanceErrorText(e), traits_.saveErrorTitle, ui::Buttons::Ok, traits_.saveErrorIcon);
        return;
    }
    // true also clears the goods, stock and cost labels.
    clearEntry(true);
    txtBm_->setFocus();
}

bool StockBillWindow::lineChecksPass()
{
    // Shows the message and moves the focus to the box when the check fails; the && chains below
    // stop at the first failure.
    const auto fails = [this](bool failed, const QString &message, QWidget *focus) {
        if (failed)
            refuse(message, focus);
        return failed;
    };
    switch (traits_.kind) {
    case BillKind::StockIn:
        // Resolving first leaves the box blank when the supplier is unknown, so the blank check
        // catches it.
        resolveSupplier();
        return !fails(blank(txtGhdw_), QStringLiteral("请选择记帐单位！"), txtGhdw_)
            && !fails(blank(txtCg_), QStringLiteral("请输入采购人员！"), txtCg_)
            && !fails(blank(txtYs_), QStringLiteral("请输入入库验收人员！"), txtYs_)
            && !fails(numberIn(txtSl_) <= 0, QStringLiteral("请输入入库商品单品数量！"), txtSl_)
            && !fails(numberIn(txtXj_) < 0, QStringLiteral("入库商品单品小计金额输入错误！"), txtXj_);
    case BillKind::StockOut:
        // The unit is not required, but a text that names none is not stored as no unit.
        return !fails(!resolveSupplier(), QStringLiteral("请选择记帐单位！"), txtGhdw_)
            && !fails(txtJbr_->text().isEmpty(), QStringLiteral("请输入经办人员姓名！"), txtJbr_)
            && !fails(numberIn(txtSl_) <= 0, QStringLiteral("出库商品数量输入错误！"), txtSl_);
    case BillKind::Transfer:
        // The two boxes are filled from the same list, so equal indexes mean the same warehouse.
        return !fails(cboCkc_->currentIndex() == cboCkr_->currentIndex(), QStringLiteral("不能同一仓库内调拨！"), cboCkr_)
            && !fails(txtJbr_->text().isEmpty(), QStringLiteral("请输入经办人员姓名！"), txtJbr_)
            && !fails(numberIn(txtSl_) <= 0, QStringLiteral("出库商品数量输入错误！"), txtSl_);
    }
    // Reached only for a kind not handled above.
    return false;
}

bool StockBillWindow::quantityWithinStock()
{
    // Passes for stock-in, for goods with no stock shown and for quantities up to the stock: with
    // "2.000" shown, 2 passes and 3 is cut to 2.000.
    if (!issuesStock() || lblKc_->text().isEmpty() || numberIn(txtSl_) <= text::leadingNumber(lblKc_->text()))
        return true;
    // The message box takes the focus from the quantity box; the flag keeps eventFilter from
    // checking again meanwhile.
    checkingQuantity_ = true;
    ui::message(this, QStringLiteral("出库数量超出当前库存总量！"), ui::boxTitle(traits_.task), ui::Buttons::Ok, ui::Icon::Warning);
    txtSl_->setText(lblKc_->text());
    txtSl_->setFocus();
    txtSl_->selectAll();
    checkingQuantity_ = false;
    return false;
}

NewBill StockBillWindow::newBillFromBoxes() const
{
    NewBill bill;
    bill.date = txtDate_->text();
    bill.kindCode = codeOf(cboLb_);
    bill.maker = CurrentOperator.Code;
    // supplierCode_ is empty when no supplier is chosen, and always for transfers.
    bill.unit = supplierCode_;
    switch (traits_.kind) {
    case BillKind::StockIn:
        bill.buyer = txtCg_->text();
        bill.inspector = txtYs_->text();
        bill.warehouse = codeOf(cboCk_);
        break;
    case BillKind::StockOut:
        bill.handler = txtJbr_->text();
        bill.warehouse = codeOf(cboCk_);
        break;
    case BillKind::Transfer:
        bill.handler = txtJbr_->text();
        bill.fromWarehouse = codeOf(cboCkc_);
        bill.toWarehouse = codeOf(cboCkr_);
        break;
    }
    return bill;
}

void StockBillWindow::clearEntry(bool labels)
{
    // Boxes absent for this kind are null and skipped.
    for (QLineEdit *box : {txtBm_, txtSl_, txtXj_, txtDj_, txtBz_})
        if (box)
            box->clear();
    // With entered_ empty, the next save looks the code up again.
    entered_.reset();
    if (!labels)
        return;
    for (QLabel *label : {lblPm_, lblKc_, lblDj_})
        if (label)
            label->clear();
}

void StockBillWindow::refuse(const QString &message, QWidget *focus)
{
    forms::refuse(this, message, focus, ui::boxTitle(traits_.task), traits_.checkIcon);
}

// The message box gets an empty title.
void StockBillWindow::tell(const QString &message) { ui::message(this, message, QString()); }

bool StockBillWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only on issuing kinds' quantity boxes, and checkingQuantity_ skips
    // the focus loss the warning itself causes.
    if (watched == txtSl_ && event->type() == QEvent::FocusOut && !checkingQuantity_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another box, not a box of the program taking the focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            quantityWithinStock();
    }
    // The event always goes on to the dialog as well.
    return QDialog::eventFilter(watched, event);
}

} // namespace stock
