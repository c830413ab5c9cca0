/*
 * Keeps the goods records in one of two variants. With cost, the list gains a 成本 column and the
 * frame a cost box with its own check and a warning when cost exceeds 单价1; without cost, neither
 * exists. The constructor builds columns, boxes, layout and two pick lists, then configures a
 * record editor and connects the commands and the barcode scanner, and only then reads the lists
 * and starts the editor. The supplier pick list's recordset is shared: it turns the supplier box's
 * name into the stored code and back. Category flags read once in readLists() are written onto
 * every new goods, and stockFollowsCode_ ties the stock-code box to the code box while adding.
 */
#include "management/masterdata/Spxx.h"

#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Checks.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "management/forms/MenuRights.h"
#include "management/forms/PickList.h"
#include "management/masterdata/BarcodeInput.h"
#include "management/masterdata/FormTable.h"
#include "management/masterdata/GoodsLookup.h"
#include "management/masterdata/Mnemonic.h"
#include "platform/db/RecordsetModel.h"
#include "platform/text/Number.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

using forms::named;
using forms::numberIn;

namespace {

const QString Title = QStringLiteral("商品信息管理");
const QString Code = QStringLiteral("编码");
const QString SupplierName = QStringLiteral("供应商名称");


} // namespace

Spxx::Spxx(QWidget *parent, bool withCost) : QDialog(parent), withCost_(withCost)
{
    // The two variants take different object names and captions.
    setObjectName(withCost ? QStringLiteral("Spxx") : QStringLiteral("Spxx2"));
    setWindowTitle(withCost ? QStringLiteral("商品信息管理[1]") : QStringLiteral("商品信息管理[2]"));

    // The buttons of the pattern, and 商品查询 after them.
    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datSpxx"), QStringLiteral("grdSpxx"), QStringLiteral("fraSpxx"), QStringLiteral("cmdSpxx"),
               QStringLiteral("cmdEXit")});
    datSpxx_ = parts.list;
    fraSpxx_ = parts.frame;
    // The query button is not part of the maintenance pattern; layOut() puts it in the button row
    // before the exit button, and buildEditor() registers it with the editor as a row button.
    cmdQuery_ = named<QPushButton>(QStringLiteral("cmdSpxx(5)"), QStringLiteral("商品查询(&L)"), this);
    cmdQuery_->setAutoDefault(false);

    buildColumns();
    buildBoxes();
    layOut(parts);
    buildPopUps();
    forms::placeOverMainWindow(this, parent);
    cmdSupplierForm_->hide(); // offered to no one until the form is handed a menu (setFormContext)

    // The editor is created after the boxes and pop-ups it refers to, and before buildEditor()
    // configures it and connectCommands() connects the list's double click to it.
    editor_ = new forms::RecordEditor(parts.controls(), this);
    buildEditor();
    connectCommands();
    listenForScans();

    // This fills the category box and the category flags, so both exist before the editor starts.
    readLists();
    editor_->start();
    // The boxes start empty (折合数量 "1") until the operator moves in the list.
    editor_->clearBoxes();
}

void Spxx::buildColumns()
{
    QStringList fields = {Code, QStringLiteral("条码"), QStringLiteral("助记码"), QStringLiteral("品名"),
                          QStringLiteral("品名2"), QStringLiteral("规格"), QStringLiteral("单位")};
    QStringList captions = {QStringLiteral("编  码"), QStringLiteral("条      码"), QStringLiteral("助记码"),
                            QStringLiteral("品名"), QStringLiteral("品名[2]"), QStringLiteral("规  格"), QStringLiteral("单位")};
    if (withCost_) {
        fields << QStringLiteral("成本");
        captions << QStringLiteral("成本");
    }
    // firstPrice is the column index of 单价1: 8 with cost (after 成本 at 7), and 7 without.
    const int firstPrice = int(fields.size());
    for (int i = 1; i <= 4; ++i) {
        fields << QStringLiteral("单价%1").arg(i);
        captions << QStringLiteral("单价%1").arg(i);
    }
    fields << QStringLiteral("折合数量") << QStringLiteral("品种类别") << QStringLiteral("供应商") << QStringLiteral("库存编码");
    captions << QStringLiteral("数量") << QStringLiteral("类别") << QStringLiteral("供应商") << QStringLiteral("库存编码");
    datSpxx_->setColumns(fields, captions);
    // The standard number format covers 成本 and the four prices with cost (columns 7 to 11), or the
    // four prices alone without cost (7 to 10).
    for (int c = withCost_ ? firstPrice - 1 : firstPrice; c < firstPrice + 4; ++c)
        datSpxx_->setColumnFormat(c, forms::ColumnFormat::Standard);
}

void Spxx::buildBoxes()
{
    cboPzlb_ = named<QComboBox>(QStringLiteral("cboPzlb"), fraSpxx_);
    txtBm_ = named<QLineEdit>(QStringLiteral("txtBm"), fraSpxx_);
    txtTm_ = named<QLineEdit>(QStringLiteral("txtTm"), fraSpxx_);
    lblTm_ = named<QLabel>(QStringLiteral("lblTm"), fraSpxx_);
    txtPm_ = named<QLineEdit>(QStringLiteral("txtPm"), fraSpxx_);
    txtZj_ = named<QLineEdit>(QStringLiteral("txtZj"), fraSpxx_);
    txtPm2_ = named<QLineEdit>(QStringLiteral("txtPm2"), fraSpxx_);
    txtGg_ = named<QLineEdit>(QStringLiteral("txtGg"), fraSpxx_);
    txtDw_ = named<QLineEdit>(QStringLiteral("txtDw"), fraSpxx_);
    txtSl_ = named<QLineEdit>(QStringLiteral("txtSl"), fraSpxx_);
    // Without cost the cost box is never made, and each later use tests txtCb_ first.
    if (withCost_)
        txtCb_ = named<QLineEdit>(QStringLiteral("txtCb"), fraSpxx_);
    for (int i = 0; i < 4; ++i)
        txtDj_[i] = named<QLineEdit>(QStringLiteral("txtDj%1").arg(i + 1), fraSpxx_);
    txtGysxx_ = named<QLineEdit>(QStringLiteral("txtGysxx"), fraSpxx_);
    cmdSupplierList_ = named<QPushButton>(QStringLiteral("cmdCjxx(0)"), QStringLiteral("…"), fraSpxx_);
    cmdSupplierForm_ = named<QPushButton>(QStringLiteral("cmdCjxx(1)"), QStringLiteral("供应商管理"), fraSpxx_);
    txtJzbm_ = named<QLineEdit>(QStringLiteral("txtJzbm"), fraSpxx_);
    cmdKcbm_ = named<QPushButton>(QStringLiteral("cmdKcbm"), QStringLiteral("…"), fraSpxx_);
    // These buttons are not auto-default, so Enter typed in the dialog's boxes does not press
    // them.
    for (QPushButton *b : {cmdSupplierList_, cmdSupplierForm_, cmdKcbm_})
        b->setAutoDefault(false);
}

void Spxx::layOut(const forms::MaintenanceParts &parts)
{
    // The edit panel at the top of Frame1, the list below it.
    auto *panel = new QGridLayout(fraSpxx_);
    // Each label goes in the given column and its box in the next one, spanning span columns.
    const auto put = [&](int row, int column, const char *label, QWidget *box, int span = 1) {
        panel->addWidget(new QLabel(QString::fromUtf8(label), fraSpxx_), row, column);
        panel->addWidget(box, row, column + 1, 1, span);
    };
    put(0, 0, "类别", cboPzlb_);
    put(0, 2, "编码", txtBm_);
    put(0, 4, "条码", txtTm_);
    panel->addWidget(lblTm_, 0, 6);
    put(1, 0, "品名1", txtPm_);
    put(1, 2, "助记", txtZj_);
    put(1, 4, "品名2", txtPm2_, 2);
    put(2, 0, "规格", txtGg_);
    put(2, 2, "单位", txtDw_);
    put(2, 4, "折合数量", txtSl_);
    // The cost box sits on the price row, to the right of the four prices, which span columns 1 to
    // 3.
    if (txtCb_)
        put(3, 4, "成本", txtCb_);
    // A label over several boxes in one row of the panel.
    const auto putRow = [&](int row, int column, const char *label, std::initializer_list<QWidget *> boxes, int span) {
        auto *line = new QHBoxLayout;
        for (QWidget *box : boxes)
            line->addWidget(box, qobject_cast<QLineEdit *>(box) ? 1 : 0);
        panel->addWidget(new QLabel(QString::fromUtf8(label), fraSpxx_), row, column);
        panel->addLayout(line, row, column + 1, 1, span);
    };
    putRow(3, 0, "单    价", {txtDj_[0], txtDj_[1], txtDj_[2], txtDj_[3]}, 3);
    putRow(4, 0, "供 应 商", {txtGysxx_, cmdSupplierList_, cmdSupplierForm_}, 3);
    putRow(4, 4, "库存编码", {txtJzbm_, cmdKcbm_}, 2);

    auto *frame1 = named<QFrame>(QStringLiteral("Frame1"), this);
    auto *frameLayout = new QVBoxLayout(frame1);
    frameLayout->addWidget(fraSpxx_);
    frameLayout->addWidget(datSpxx_->grid(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame1, 1);
    layout->addLayout(forms::buttonRow(
        {parts.add, parts.modify, parts.save, parts.cancel, parts.remove, cmdQuery_, parts.exit}));
    forms::maintenanceLook(this, fraSpxx_, false);
}

void Spxx::buildPopUps()
{
    // The two pop-ups, hidden until called, over the form at their fixed places.
    fraGhdw_ = new forms::PickList({QStringLiteral("fraGhdw"), QStringLiteral("供货单位(&G)"), QStringLiteral("txtQ_Ghdw"),
                                    QStringLiteral("cmdGhcj"), QStringLiteral("datGhdw"), QStringLiteral("grdGhdw")},
                                   QStringLiteral("select 编码,供应商名称 from 供应商信息"), SupplierName,
                                   {QStringLiteral("编码"), QStringLiteral("供应商名称")}, this);
    fraSpcx_ = new forms::PickList({QStringLiteral("fraSpcx"), QStringLiteral("商品名称(&N)"), QStringLiteral("txtSpmc"),
                                    QStringLiteral("cmdSpcx"), QStringLiteral("datSpcx"), QStringLiteral("grdSpcx")},
                                   QStringLiteral("select 编码,品名2 from 商品信息"), QStringLiteral("品名2"),
                                   {QStringLiteral("编码"), QStringLiteral("品名2")}, this);
    // Positions are given in twips and converted for this form; the goods pick list sits 480 twips
    // below the supplier list.
    fraGhdw_->move(helpers::TwipsToPixels(5400, this), helpers::TwipsToPixels(2160, this));
    fraSpcx_->move(helpers::TwipsToPixels(5400, this), helpers::TwipsToPixels(2640, this));
}

void Spxx::setFormContext(const forms::FormContext &context)
{
    context_ = context;
    // 供应商管理 shows for the operators whose menu shows the supplier form, once that form exists.
    const forms::MenuRights *menu = context_.menu;
    // The button stays hidden when there is no menu, when the menu does not offer Gysxx, or when
    // the form table has no Gysxx entry.
    cmdSupplierForm_->setVisible(menu && menu->menuOffers(QStringLiteral("Gysxx"))
                                 && forms::findForm(masterdata::formTable(), QStringLiteral("Gysxx")));
}

void Spxx::connectCommands()
{
    connect(cmdQuery_, &QPushButton::clicked, this, &Spxx::findAsked);
    connect(datSpxx_->grid(), &QTableView::doubleClicked, editor_, &forms::RecordEditor::modify);
    // The label counts the characters in the barcode box, so a 13-character code shows 13.
    connect(txtTm_, &QLineEdit::textChanged, lblTm_, [this](const QString &text) { lblTm_->setNum(int(text.size())); });
    connect(cmdSupplierList_, &QPushButton::clicked, this, [this] {
        // The … button toggles the supplier list.
        if (fraGhdw_->isVisible())
            fraGhdw_->hide();
        else
            fraGhdw_->popUp();
    });
    connect(fraGhdw_, &forms::PickList::picked, this, [this] {
        // The code is taken from the picked row before the list is loaded again, and is then shown
        // as its supplier's name.
        const db::Value code = fraGhdw_->list()->recordset().value(Code);
        fraGhdw_->load();
        showSupplier(code);
        fraGhdw_->hide();
        txtJzbm_->setFocus();
    });
    connect(fraGhdw_, &forms::PickList::closed, this, &Spxx::closeSupplierList);
    connect(cmdSupplierForm_, &QPushButton::clicked, this, &Spxx::openSupplierForm);
    connect(cmdKcbm_, &QPushButton::clicked, this, [this] {
        if (fraSpcx_->isVisible()) {
            fraSpcx_->hide();
        } else if (fraSpcx_->load()) {
            fraSpcx_->popUp();
        }
    });
    connect(fraSpcx_, &forms::PickList::picked, this, &Spxx::pickStockCode);
    connect(fraSpcx_, &forms::PickList::closed, this, [this] {
        fraSpcx_->hide();
        fraSpcx_->release();
        txtJzbm_->setFocus();
    });
}

void Spxx::listenForScans()
{
    barcode_ = new BarcodeInput(this);
    // The scanner is prepared before it listens on the grid, and its scans go to scanned().
    barcode_->prepare();
    barcode_->listenOn(datSpxx_->grid());
    connect(barcode_, &BarcodeInput::scanned, this, &Spxx::scanned);
}

void Spxx::buildEditor()
{
    using Kind = helpers::KeyFilter::Kind;
    forms::RecordEditor &e = *editor_;
    // Both forms' boxes bear the one title of the goods form, not their window's numbered caption.
    e.setBoxTitle(ui::boxTitle(Title));
    e.setFrameWhileBrowsing(forms::RecordEditor::FrameWhileBrowsing::Disabled);
    e.setShowsRowWhileBrowsing(true);
    e.setAddKeepsBoxes(true);
    e.setFocusesListAfterVoid(true);
    e.addRowButton(cmdQuery_);

    e.prefix(cboPzlb_, QStringLiteral("品种类别"), 2);
    forms::EditField &code = e.text(txtBm_, Code).maxLength(6).filter(Kind::Numeric);
    e.setCodeField(code);
    e.text(txtTm_, QStringLiteral("条码")).maxLength(13).filter(Kind::Numeric);
    // Enter in 品名1 copies it into 品名2, and in 单价1 to 单价3 into the next price, so that one
    // value typed and confirmed fills the boxes after it. Only a value the operator has typed is
    // copied: passing a stored goods' boxes with Enter overwrites nothing.
    const auto copyTyped = [](QLineEdit *from, QLineEdit *to) {
        // For example, 10 typed in 单价1 and confirmed goes to 单价2 marked as typed, so Enter there
        // carries it on to 单价3. Clearing the flag on the source box stops a second Enter from
        // copying over a value changed since.
        return [from, to] {
            if (from->isModified()) {
                to->setText(from->text());
                to->setModified(true); // a copied value goes on to the next box in turn
            }
            from->setModified(false);
            return true;
        };
    };
    e.text(txtPm_, QStringLiteral("品名")).cutTo(16).filter(Kind::Quote).onEnter(copyTyped(txtPm_, txtPm2_));
    e.text(txtZj_, QStringLiteral("助记码")).firstChars(6).maxLength(6).filter(Kind::Letters);
    e.text(txtPm2_, QStringLiteral("品名2")).cutTo(26).filter(Kind::Quote);
    e.text(txtGg_, QStringLiteral("规格")).cutTo(10).filter(Kind::Quote);
    e.text(txtDw_, QStringLiteral("单位")).cutTo(4).filter(Kind::Quote);
    e.number(txtSl_, QStringLiteral("折合数量")).filter(Kind::Numeric).clearsTo(QStringLiteral("1"));
    if (txtCb_)
        e.number(txtCb_, QStringLiteral("成本")).decimals(2).filter(Kind::Numeric);
    for (int i = 0; i < 4; ++i) {
        forms::EditField &price = e.number(txtDj_[i], QStringLiteral("单价%1").arg(i + 1)).decimals(2).filter(Kind::Numeric);
        // 单价4 has no box after it, so only the first three prices copy on Enter.
        if (i < 3)
            price.onEnter(copyTyped(txtDj_[i], txtDj_[i + 1]));
    }
    // The supplier is stored as the code resolved from the name shown, or as an empty string when
    // none resolves. It is shown by turning a stored code back into its name.
    e.text(txtGysxx_, QStringLiteral("供应商"))
        .shownBy([this](const db::Value &supplier) { showSupplier(supplier); })
        .storedAs([this] { return db::Value(shownSupplier().value_or(QString())); })
        .onEnter([this] { return confirmSupplier(); });
    e.text(txtJzbm_, QStringLiteral("库存编码")).filter(Kind::Numeric);

    // The code length comes from the application settings, so the message names the same length
    // the check demands.
    const int n = AppInfo.GoodsCodeLength;
    e.addCheck(forms::hasLength(txtBm_, n), QStringLiteral("请输入[%1]位商品编码！").arg(n), txtBm_);
    e.addCheck(forms::isFilled(txtPm_), QStringLiteral("请输入商品名称！"), txtPm_);
    e.addCheck(forms::isFilled(txtPm2_), QStringLiteral("请输入商品名称2！"), txtPm2_);
    if (txtCb_)
        e.addCheck([this] { return numberIn(txtCb_) >= 0; }, QStringLiteral("商品零售成本不能小于零！"), txtCb_);
    e.addCheck([this] { return numberIn(txtDj_[0]) >= 0; }, QStringLiteral("商品零售单价1不能小于零！"), txtDj_[0]);
    // Prices may fall but never rise from 单价1 to 单价4: 10, 9, 9, 12 passes until 单价4, which is
    // refused as greater than 单价3.
    for (int i = 1; i < 4; ++i)
        e.addCheck([this, i] { return numberIn(txtDj_[i - 1]) >= numberIn(txtDj_[i]); },
                   QStringLiteral("商品零售单价%1不能大于零售单价%2！").arg(i + 1).arg(i), txtDj_[i]);
    e.addCheck([this] { return !cboPzlb_->currentText().trimmed().isEmpty(); }, QStringLiteral("请选择商品统计类别！"),
               cboPzlb_);
    // The supplier stored is the one whose name the box shows; a name of no supplier is refused.
    e.addCheck([this] { return !txtGysxx_->text().trimmed().isEmpty() && shownSupplier(); },
               QStringLiteral("请选择商品生产供应商！"), txtGysxx_);
    // Under code rule "1" a code must begin with the first two characters of the category shown:
    // with "01 饮料" chosen, "010015" passes and "020015" is refused.
    e.addCheck([this] { return AppInfo.GoodsCodeRule != QLatin1String("1") || txtBm_->text().left(2) == cboPzlb_->currentText().left(2); },
               QStringLiteral("商品信息编码规则错误！\r\n\r\n编码规则：[类别+商品编码]"), txtBm_);
    e.addCheck([this] { return numberIn(txtSl_) > 0; },
               QStringLiteral("折合数量输入错误！\r\n\r\n该折合数量信息为整件或整箱时最小单位的折合数量！"), txtSl_);
    e.addDuplicateCheck(QStringLiteral("商品编码重复！"));
    // The stock code must be the goods' own code or the code of a goods in the list; see
    // stockCodeExists().
    e.addCheck([this] { return stockCodeExists(); }, QStringLiteral("无此商品信息！\r\n\r\n请查询后重新确认！"), txtJzbm_);

    // A new goods takes the points and stock flags and the delivery rate of its category, found by
    // the code the category box stores.
    e.setOnWrite([this](db::Recordset &rs, forms::RecordEditor::Mode mode) {
        if (mode != forms::RecordEditor::Mode::Add)
            return;
        const CategoryFlags flags = categories_.value(rs.value(QStringLiteral("品种类别")).toString());
        rs.setValue(QStringLiteral("积分统计"), flags.points);
        rs.setValue(QStringLiteral("库存统计"), flags.stock);
        rs.setValue(QStringLiteral("送货服务费率"), flags.deliveryRate);
    });
    // Adding proposes the next code from the boxes, which adding keeps, and points the stock code
    // at it.
    e.setOnAdd([this] { proposeCode(); });
    // A new goods keeps its own stock: until the operator types into the stock-code box (or picks a
    // goods for it), that box follows every change of the code box.
    connect(txtBm_, &QLineEdit::textChanged, this, [this](const QString &code) {
        // Once the operator has typed or picked a stock code, or outside adding, the code box no
        // longer drives the stock-code box.
        if (stockFollowsCode_ && editor_->mode() == forms::RecordEditor::Mode::Add)
            txtJzbm_->setText(code);
    });
    // textEdited fires only for the operator's own typing, not for setText, so the copies made
    // above and in proposeCode() keep the link.
    connect(txtJzbm_, &QLineEdit::textEdited, this, [this] { stockFollowsCode_ = false; });
    e.setLogTexts(QStringLiteral("商品信息：["), QStringLiteral("作废商品信息：["), QStringLiteral("品名2"));
    e.setVoidQuestion(QStringLiteral("确认要作废当前商品信息吗?"));
    e.setVoidGuard([this] { return mayVoid(); });

    // An empty mnemonic box fills with the mnemonic of 品名1 when it gets the focus; the 折合数量
    // box never offers 0.
    txtZj_->installEventFilter(this);
    txtSl_->installEventFilter(this);
    // 单价1 is watched for focus out, where the cost variant warns when cost exceeds it.
    txtDj_[0]->installEventFilter(this);
}

void Spxx::readLists()
{
    // 成本 and the category flags are read in both variants; only the columns given to setColumns()
    // are shown.
    datSpxx_->open(QStringLiteral("select 编码,条码,助记码,品名,品名2,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,"
                                  "品种类别,供应商,库存编码,积分统计,库存统计,送货服务费率 from 商品信息 order by 编码"));
    db::Database &db = datSpxx_->database();
    // Each category adds a combo item "code name" and files its three flags under the trimmed
    // code.
    for (db::Recordset rs = db.openRecordset(QStringLiteral("select * from 品种类别 order by 编码")); !rs.eof(); rs.moveNext()) {
        const QString code = rs.value(Code).toString().trimmed();
        cboPzlb_->addItem(code + QLatin1Char(' ') + rs.value(QStringLiteral("类别名称")).toString());
        categories_.insert(code, {rs.value(QStringLiteral("积分统计")), rs.value(QStringLiteral("库存统计")),
                                  rs.value(QStringLiteral("送货服务费率"))});
    }
    // The supplier list is loaded now, so stored supplier codes can be shown as names.
    fraGhdw_->load();
}

QString Spxx::proposedCode() const
{
    const int n = AppInfo.GoodsCodeLength;
    const QString typed = txtBm_->text();
    // Without rule "1" the whole leading number is incremented and zero-padded to the code length:
    // with length 6, "000123" gives "000124".
    if (AppInfo.GoodsCodeRule != QLatin1String("1")) {
        const auto next = std::int64_t(std::floor(text::leadingNumber(typed))) + 1;
        return QStringLiteral("%1").arg(next, n, 10, QLatin1Char('0'));
    }
    // Under rule "1" only the last n-2 characters are incremented, behind the category's two
    // characters: "010015" with "02 …" chosen gives "020016".
    const auto next = std::int64_t(std::floor(text::leadingNumber(typed.right(n - 2)))) + 1;
    return cboPzlb_->currentText().left(2) + QStringLiteral("%1").arg(next, n - 2, 10, QLatin1Char('0'));
}

void Spxx::proposeCode()
{
    const QString code = proposedCode();
    // The link is set before the code box changes, and the stock box is also set directly, since
    // the textChanged handler copies only in add mode.
    stockFollowsCode_ = true;
    txtBm_->setText(code);
    txtJzbm_->setText(code);
    // The mnemonic is cleared so that focusing its box builds it anew from 品名1.
    txtZj_->clear();
}

std::optional<QString> Spxx::shownSupplier()
{
    const QString name = txtGysxx_->text().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    db::Recordset &suppliers = fraGhdw_->list()->recordset();
    if (!suppliers.isOpen())
        return std::nullopt;
    // The list's current row is tried first, without moving the list.
    if (fraGhdw_->list()->hasCurrentRow() && suppliers.value(SupplierName).toString().trimmed() == name)
        return suppliers.value(Code).toString();
    // The list's position is saved and restored after the search, so resolving a name leaves the
    // pick list where it stood.
    const std::optional<db::Recordset::Bookmark> at =
        fraGhdw_->list()->hasCurrentRow() ? std::optional(suppliers.bookmark()) : std::nullopt;
    // A name, or a code typed in its place, as Enter in the box takes it.
    const bool found = suppliers.findFirst(QStringLiteral("供应商名称 = ?"), {name})
                    || suppliers.findFirst(QStringLiteral("编码 = ?"), {name});
    const QString code = found ? suppliers.value(Code).toString() : QString();
    if (at)
        suppliers.setBookmark(*at);
    if (!found)
        return std::nullopt;
    return code;
}

void Spxx::showSupplier(const db::Value &code)
{
    db::Recordset &suppliers = fraGhdw_->list()->recordset();
    // A null code, an unopened list or a code not found leaves the box empty.
    if (suppliers.isOpen() && !code.isNull() && suppliers.findFirst(QStringLiteral("编码 = ?"), {code}))
        txtGysxx_->setText(suppliers.value(SupplierName).toString());
    else
        txtGysxx_->clear();
}

bool Spxx::confirmSupplier()
{
    forms::DataGrid *list = fraGhdw_->list();
    // With no suppliers at all, nothing typed can be confirmed and the box is emptied.
    if (list->isEmpty()) {
        txtGysxx_->clear();
        return false;
    }
    const QString typed = txtGysxx_->text().trimmed();
    // The current row's name is accepted as it stands. Any other text is taken as a code and, if
    // found, replaced by that supplier's name.
    if (list->hasCurrentRow() && list->recordset().value(SupplierName).toString().trimmed() == typed)
        return true;
    if (list->recordset().findFirst(QStringLiteral("编码 = ?"), {typed})) {
        txtGysxx_->setText(list->recordset().value(SupplierName).toString());
        return true;
    }
    txtGysxx_->clear();
    return false;
}

bool Spxx::stockCodeExists()
{
    const QString stock = txtJzbm_->text();
    // A stock code equal to the goods' own code is accepted without a lookup.
    if (stock == txtBm_->text())
        return true;
    // Another goods as stored: while changing, the goods being changed does not count, so a stock
    // code naming its old code is refused when its code changes.
    db::Recordset &goods = datSpxx_->recordset();
    std::optional<db::Recordset::Bookmark> edited;
    // Only when modifying is the current row remembered; when adding, any row with the code
    // counts.
    if (editor_->mode() == forms::RecordEditor::Mode::Modify && datSpxx_->hasCurrentRow())
        edited = goods.bookmark();
    const QString criteria = QStringLiteral("编码 = ?");
    for (bool found = goods.findFirst(criteria, {stock}); found; found = goods.findNext(criteria, {stock}))
        if (!edited || goods.bookmark() != *edited)
            return true;
    return false;
}

bool Spxx::mayVoid()
{
    // The code comes from the list's current row, which is the goods to be voided.
    const QString code = datSpxx_->recordset().value(Code).toString();
    // The stock on hand now, in every warehouse, of the goods and of the goods that keep their
    // stock under it.
    const db::Value held = datSpxx_->database().scalar(
        QStringLiteral("select count(*) from 库存信息 where 库存量 > 0 and (编码 = ? or 编码 in "
                       "(select 编码 from 商品信息 where 库存编码 = ?))"),
        {code, code});
    // For example, two warehouse rows with 库存量 above zero give a count of 2 and refuse the void.
    if (held.toInt() == 0)
        return true;
    ui::message(this, QStringLiteral("此商品尚有库存，不能进行作废操作！！！"), ui::boxTitle(Title), ui::Buttons::Ok,
                ui::Icon::Information);
    datSpxx_->grid()->setFocus();
    return false;
}

void Spxx::findAsked() { AskForGoods(this, datSpxx_, QStringLiteral("请输入商品编(条)码："), Title); }

void Spxx::scanned(const QString &code)
{
    // While editing, a scan is a barcode for the goods being edited, and the focus moves on to
    // 品名1.
    if (editor_->editing()) {
        txtTm_->setText(code);
        txtPm_->setFocus();
        return;
    }
    // Otherwise the scan locates the goods in the list, using the configured code length; either
    // way the focus returns to the grid.
    if (!FindGoods(datSpxx_->recordset(), code, AppInfo.GoodsCodeLength))
        ui::message(this, QStringLiteral("无此商品信息！"), ui::boxTitle(Title), ui::Buttons::Ok, ui::Icon::Information);
    datSpxx_->grid()->setFocus();
}

void Spxx::openSupplierForm()
{
    if (const forms::FormEntry *entry = forms::findForm(masterdata::formTable(), QStringLiteral("Gysxx")))
        forms::openForm(*entry, this, context_);
    // The supplier list is hidden and loaded again whether or not the form entry was found.
    closeSupplierList();
}

void Spxx::closeSupplierList()
{
    fraGhdw_->hide();
    fraGhdw_->load();
    txtGysxx_->setFocus();
}

void Spxx::pickStockCode()
{
    // A picked stock code is kept: later changes of the code box no longer overwrite it.
    stockFollowsCode_ = false;
    txtJzbm_->setText(fraSpcx_->list()->recordset().value(Code).toString());
    fraSpcx_->release();
    fraSpcx_->hide();
    txtJzbm_->setFocus();
}

bool Spxx::eventFilter(QObject *watched, QEvent *event)
{
    // Focus handling applies only while the editor is editing, so browsing shows stored values
    // untouched.
    if (event->type() == QEvent::FocusIn && editor_->editing()) {
        if (watched == txtZj_ && txtZj_->text().isEmpty()) {
            try {
                // The mnemonic is cut to six characters, the box's own limit; a database failure
                // is shown and leaves the box empty.
                txtZj_->setText(BuildMnemonic(datSpxx_->database(), txtPm_->text()).left(6));
            } catch (const db::Error &e) {
                forms::showError(this, e);
            }
        } else if (watched == txtSl_ && numberIn(txtSl_) == 0) {
            // A 折合数量 that reads as 0 becomes 1.
            txtSl_->setText(QStringLiteral("1"));
        }
    }
    if (event->type() == QEvent::FocusOut && watched == txtDj_[0] && txtCb_ && editor_->editing()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another box, not the warning's own box taking the focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && numberIn(txtCb_) > numberIn(txtDj_[0]))
            forms::afterLeaving(this, reason, [this] {
                ui::message(this, QStringLiteral("成本价小于单价！"), Title, ui::Buttons::Ok, ui::Icon::Information);
            });
    }
    // The filter never consumes an event; each one goes on to the boxes.
    return QDialog::eventFilter(watched, event);
}
