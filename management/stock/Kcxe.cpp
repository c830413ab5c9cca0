/*
 * Maintains the highest and lowest stock wanted for each goods that keeps its own stock, as rows
 * of 库存管理 shown in a grid joined to 商品信息. A RecordEditor drives browsing, adding, modifying and
 * voiding, and editingBegan follows its mode changes by unlocking or locking the code box and
 * filling the size and unit boxes. While adding, lookUp resolves a typed code as a barcode, a
 * mnemonic or a goods code; the GoodsBrowser and the GoodsMatches list offer picks instead. Every
 * route ends in takeCode or selectGoods, which copy the current row of stockGoods_ into the boxes
 * and into selected_, whose category is written with a new row.
 */
#include "management/stock/Kcxe.h"

#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/masterdata/GoodsLookup.h"
#include "management/stock/GoodsBrowser.h"
#include "management/stock/GoodsMatches.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;
using forms::numberIn;

namespace {

const QString Title = QStringLiteral("库存限额管理");
// The goods a shop keeps limits for: those that keep their own stock.
const QString StockGoodsFilter = QStringLiteral("编码 = 库存编码 and 库存统计 = True");
// The base of the GoodsMatches queries; lookUp appends a where clause and an order to it.
const QString GoodsColumns = QStringLiteral("select 编码,品名2,规格,单位 from 商品信息");


} // namespace

Kcxe::Kcxe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Kcxe"));
    setWindowTitle(Title);

    forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datKcxe"), QStringLiteral("grdKcxe"), QStringLiteral("fraKcxe"), QStringLiteral("cmdKcxe"),
               QStringLiteral("cmdKcxe(6)")});
    datKcxe_ = parts.list;
    parts.remove->setText(QStringLiteral("删除(&D)"));
    // The find button is handed to the editor as a row button.
    auto *cmdFind = named<QPushButton>(QStringLiteral("cmdKcxe(5)"), QStringLiteral("商品查询(&L)"), this);
    datKcxe_->setColumns({QStringLiteral("编码"), QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位"),
                          QStringLiteral("最高库存量"), QStringLiteral("最低库存量")},
                         {QStringLiteral("编码"), QStringLiteral("品种名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                          QStringLiteral("最高库存"), QStringLiteral("最低库存")});

    txtBm_ = named<QLineEdit>(QStringLiteral("txtBm"));
    txtPzmc_ = named<QLineEdit>(QStringLiteral("txtPzmc"));
    txtGg_ = named<QLineEdit>(QStringLiteral("txtGg"));
    txtDw_ = named<QLineEdit>(QStringLiteral("txtDw"));
    txtZgkcl_ = named<QLineEdit>(QStringLiteral("txtZgkcl"));
    txtZdkcl_ = named<QLineEdit>(QStringLiteral("txtZdkcl"));
    // The name, size (规格) and unit show the goods chosen by its code.
    for (QLineEdit *shown : {txtPzmc_, txtGg_, txtDw_})
        shown->setReadOnly(true);
    cmdBrowse_ = named<QPushButton>(QStringLiteral("cmdQuery(3)"), QStringLiteral("…"));
    auto *code = new QWidget;
    auto *codeRow = new QHBoxLayout(code);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->addWidget(txtBm_, 1);
    codeRow->addWidget(cmdBrowse_);
    forms::fillFrame(parts.frame,
                     {{QStringLiteral("编码"), code}, {QStringLiteral("品种名称"), txtPzmc_}, {QStringLiteral("规格"), txtGg_},
                      {QStringLiteral("单位"), txtDw_}, {QStringLiteral("最高库存"), txtZgkcl_},
                      {QStringLiteral("最低库存"), txtZdkcl_}},
                     parts.save, parts.cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(datKcxe_->grid(), 1);
    layout->addWidget(parts.frame);
    layout->addLayout(forms::buttonRow({parts.add, parts.modify, parts.remove, cmdFind, parts.exit}));
    forms::maintenanceLook(this, parts.frame, true);
    resize(680, 520);

    // Lists the goods when a barcode or mnemonic matches several; a pick goes through takeCode.
    fraTm_ = new stock::GoodsMatches({QStringLiteral("编码"), QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位")},
                                     {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位")},
                                     this);
    fraTm_->move(helpers::TwipsToPixels(1440, this), helpers::TwipsToPixels(1560, this));
    // The browser's select and both filters keep it to stock goods, so its picks agree with
    // stockGoods_.
    fraSpxx_ = new stock::GoodsBrowser({QStringLiteral("select 编码,品名2,规格,单位,品种类别 from 商品信息"), StockGoodsFilter,
                                        StockGoodsFilter},
                                       {QStringLiteral("编码"), QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位")},
                                       {QStringLiteral("编码"), QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("单位")},
                                       this);
    fraSpxx_->move(helpers::TwipsToPixels(1560, this), helpers::TwipsToPixels(1560, this));

    editor_ = new forms::RecordEditor(parts.controls(), this);
    editor_->addRowButton(cmdFind);
    buildEditor();

    connect(datKcxe_->grid(), &QTableView::doubleClicked, editor_, &forms::RecordEditor::modify);
    connect(editor_, &forms::RecordEditor::modeChanged, this, &Kcxe::editingBegan);
    connect(cmdFind, &QPushButton::clicked, this, &Kcxe::findAsked);
    // The "…" button toggles the browser: a second click closes it and returns the focus to the
    // code box.
    connect(cmdBrowse_, &QPushButton::clicked, this, [this] {
        if (fraSpxx_->isVisible()) {
            fraSpxx_->dismiss();
            txtBm_->setFocus();
        } else {
            fraSpxx_->popUp();
        }
    });
    connect(fraSpxx_, &stock::GoodsBrowser::picked, this, [this](const QString &code) {
        fraSpxx_->dismiss();
        takeCode(code);
    });
    connect(fraSpxx_, &stock::GoodsBrowser::closed, this, [this] {
        fraSpxx_->dismiss();
        txtBm_->setFocus();
    });
    connect(fraTm_, &stock::GoodsMatches::picked, this, [this](const QString &code) {
        fraTm_->dismiss();
        takeCode(code);
    });
    connect(fraTm_, &stock::GoodsMatches::closed, this, [this] {
        fraTm_->dismiss();
        txtBm_->setFocus();
    });

    // 规格 and 单位 come along only so that editingBegan can show them while modifying, since the
    // editor keeps no field for them.
    datKcxe_->open(QStringLiteral("select 库存管理.编码,库存管理.品种类别,条码,品名2,规格,单位,最高库存量,最低库存量 from 库存管理 "
                                  "inner join 商品信息 on 库存管理.编码=商品信息.编码 order by 库存管理.编码"));
    db::Database &mis = datKcxe_->database();
    fraSpxx_->fillCategories(mis, QStringLiteral(" "));
    // stockGoods_ is the recordset FindGoodsBy moves on; selectGoods reads its current row, so
    // only goods passing StockGoodsFilter can be chosen.
    stockGoods_ = mis.openRecordset(QStringLiteral("select 编码,条码,品名2,规格,单位,品种类别 from 商品信息 where ")
                                    + StockGoodsFilter + QStringLiteral(" order by 编码"));
    // Started last, once the grid's rows and the editor's fields and checks are in place.
    editor_->start();
    datKcxe_->grid()->setFocus();
}

void Kcxe::buildEditor()
{
    using Kind = helpers::KeyFilter::Kind;
    forms::RecordEditor &e = *editor_;
    e.setFocusesListAfterVoid(true);
    e.text(txtBm_, QStringLiteral("编码")).filter(Kind::Lookup).onEnter([this] {
        if (!txtBm_->text().isEmpty())
            lookUp();
        return false; // the look-up moves the focus itself
    });
    // The name is shown but never written: 库存管理 keeps only the code, the category and the limits.
    e.text(txtPzmc_, QStringLiteral("品名2")).notStored();
    e.number(txtZgkcl_, QStringLiteral("最高库存量")).filter(Kind::Numeric);
    e.number(txtZdkcl_, QStringLiteral("最低库存量")).filter(Kind::Numeric);
    // When modifying, the code is read-only, so the focus goes straight to the maximum.
    e.setFocusOnEdit([this](forms::RecordEditor::Mode mode) {
        return mode == forms::RecordEditor::Mode::Modify ? txtZgkcl_ : nullptr;
    });

    // A value below zero stops the save, with the focus put on the box that holds it.
    e.addCheck([this] { return numberIn(txtZgkcl_) >= 0; }, QStringLiteral("最高库存量输入错误！"), txtZgkcl_);
    e.addCheck([this] { return numberIn(txtZdkcl_) >= 0; }, QStringLiteral("最低库存量输入错误！"), txtZdkcl_);
    // A maximum at or below the minimum would call a stock below its minimum over-stocked; 0 and 0
    // sets no limits at all.
    e.addCheck(
        [this] {
            const double highest = numberIn(txtZgkcl_), lowest = numberIn(txtZdkcl_);
            // Maximum 100 and minimum 20 pass; 20 and 20 fail; 0 and 5 fail; 0 and 0 pass.
            return lowest < highest || (highest == 0 && lowest == 0);
        },
        QStringLiteral("最高库存量不能低于或等于最低库存量错误！"), txtZgkcl_);
    e.addCheck(
        [this] {
            // While adding, the code in the box must be the one last chosen: editing the box after
            // a pick fails this check until the new code is looked up.
            return editor_->mode() != forms::RecordEditor::Mode::Add || (selected_ && selected_->code == txtBm_->text());
        },
        QStringLiteral("请选择库存商品！"), txtBm_);
    e.addDuplicateCheck(QStringLiteral("该商品库存限额已经输入！"));

    e.setOnWrite([this](db::Recordset &rs, forms::RecordEditor::Mode mode) {
        // The category comes from the chosen goods, not from a box.
        if (mode == forms::RecordEditor::Mode::Add)
            rs.setValue(QStringLiteral("品种类别"), selected_->category);
    });
    // Limits are set without a log row; a void is logged.
    e.setLogTexts(QString(), QStringLiteral("作废库存限额信息：["), QStringLiteral("品名2"));
    e.setSaveLog([] { return QString(); });
    e.setVoidQuestion(QStringLiteral("确认要作废当前库存限额信息吗?"));
}

void Kcxe::editingBegan()
{
    using Mode = forms::RecordEditor::Mode;
    const Mode mode = editor_->mode();
    // Leaving an edit closes both pop-ups so neither stays open over the grid.
    if (mode == Mode::Browse) {
        fraTm_->dismiss();
        fraSpxx_->dismiss();
        return;
    }
    const bool adding = mode == Mode::Add;
    // The code can be chosen only for a new row; while modifying, another background marks it as
    // fixed.
    cmdBrowse_->setVisible(adding);
    txtBm_->setReadOnly(!adding);
    QPalette p = txtBm_->palette();
    p.setColor(QPalette::Base, adding ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xC0));
    txtBm_->setPalette(p);
    if (adding) {
        // Clearing selected_ keeps a pick made for an earlier row from passing the add check.
        selected_.reset();
        txtGg_->clear();
        txtDw_->clear();
    } else {
        // The size and unit are not editor fields, so they are copied from the grid's current row.
        const db::Recordset &rs = datKcxe_->recordset();
        txtGg_->setText(rs.value(QStringLiteral("规格")).toString());
        txtDw_->setText(rs.value(QStringLiteral("单位")).toString());
    }
}

void Kcxe::lookUp()
{
    const QString typed = txtBm_->text();
    try {
        // goodsKeyOf uses the configured goods-code length to tell a barcode from a code; a single
        // barcode match leaves stockGoods_ on that goods, several open the matches list on the
        // trimmed barcode.
        if (goodsKeyOf(typed, AppInfo.GoodsCodeLength) == GoodsKey::Barcode) {
            switch (FindGoodsBy(stockGoods_, GoodsKey::Barcode, typed)) {
            case GoodsMatch::None:
                return notFound(QStringLiteral("无条码为【%1】的商品！").arg(typed));
            case GoodsMatch::One:
                return selectGoods();
            case GoodsMatch::Several:
                return fraTm_->showRows(GoodsColumns + QStringLiteral(" where 条码 = ? order by 编码"), {typed.trimmed()});
            }
        }
        if (isMnemonicStart(typed, true)) {
            const GoodsCriteria mnemonic = mnemonicCriteria(typed, true);
            const QString sql = GoodsColumns + QStringLiteral(" where ") + mnemonic.where + QStringLiteral(" order by 助记码,编码");
            const db::Params &params = mnemonic.params;
            // The mnemonic search covers all of 商品信息; a single match still passes through
            // takeCode, which refuses goods outside stockGoods_.
            db::Recordset found = datKcxe_->database().openRecordset(sql, params);
            const int count = found.recordCount();
            if (count == 0)
                return notFound(QStringLiteral("无助记码为【%1】的商品！").arg(typed));
            if (count == 1)
                return takeCode(found.value(QStringLiteral("编码")).toString());
            return fraTm_->showRows(sql, params);
        }
        // Text that is neither a barcode nor a mnemonic is taken as a goods code.
        takeCode(typed);
    } catch (const db::Error &e) {
        ui::message(this, forms::maintenanceErrorText(e), ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    }
}

void Kcxe::takeCode(const QString &code)
{
    // The box shows the code before the search, so a pick from a list is visible even while its
    // message is open.
    txtBm_->setText(code);
    try {
        // A match leaves stockGoods_ on that goods, which selectGoods then reads.
        if (FindGoodsBy(stockGoods_, GoodsKey::Code, code) == GoodsMatch::None)
            return notFound(QStringLiteral("无编码为【%1】的商品！").arg(code));
        selectGoods();
    } catch (const db::Error &e) {
        ui::message(this, forms::maintenanceErrorText(e), ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    }
}

void Kcxe::selectGoods()
{
    // Code and category are kept together for the add check and for the write.
    selected_ = StockGoods{stockGoods_.value(QStringLiteral("编码")).toString(), stockGoods_.value(QStringLiteral("品种类别")).toString()};
    txtBm_->setText(selected_->code);
    txtPzmc_->setText(stockGoods_.value(QStringLiteral("品名2")).toString());
    txtGg_->setText(stockGoods_.value(QStringLiteral("规格")).toString());
    txtDw_->setText(stockGoods_.value(QStringLiteral("单位")).toString());
    txtZgkcl_->setFocus();
}

void Kcxe::notFound(const QString &message)
{
    ui::message(this, message, ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    // With the box empty, Enter does nothing until a new code is typed.
    txtBm_->clear();
    txtBm_->setFocus();
}

void Kcxe::findAsked()
{
    const std::optional<QString> answer = ui::inputBox(this, QStringLiteral("请输入商品编（条）码："), QStringLiteral("商品查询"));
    // Cancel or a blank answer skips the search; otherwise the grid's recordset looks for the 编码
    // and moves to it when found.
    const QString code = answer ? answer->trimmed() : QString();
    if (!code.isEmpty() && !datKcxe_->recordset().findFirst(QStringLiteral("编码 = ?"), {code}))
        ui::message(this, QStringLiteral("无此商品信息！"), ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    datKcxe_->grid()->setFocus();
}

void Kcxe::reject()
{
    // While editing, Esc cancels the edit and keeps the dialog open.
    if (editor_->editing()) {
        editor_->cancel();
        return;
    }
    QDialog::reject();
}
