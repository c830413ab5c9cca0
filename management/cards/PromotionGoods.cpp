#include "management/cards/PromotionGoods.h"

#include "management/cards/PromotionTables.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "platform/ui/UnexpectedError.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using forms::named;

namespace {

const QString Code = QStringLiteral("编码");
const QString Name = QStringLiteral("品名");
const int NameWidth = 16; // 品名 of the promotion tables, in display columns

// The fields a gift row copies from the gift goods, as they stand at entry.
const char *const GiftCopies[] = {"规格", "单位", "成本", "单价1", "单价2", "单价3", "单价4", "品种类别", "供应商"};

// Whether a focus change is the user's move to another control, not a message box or another
// window taking the focus.
bool movedOn(QEvent *event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// ---- PromotionGoodsList

PromotionGoodsList::PromotionGoodsList(const GoodsListSpec &spec, PromotionGoods *form)
    : QObject(form), spec_(spec), form_(form)
{
    const GoodsListNames &n = spec.names;
    list_ = new forms::DataGrid(n.data, n.grid, form);
    QString valueColumn;
    switch (spec.value) {
    case PromotionValue::SpecialPrice:
        valueColumn = QStringLiteral("特价");
        list_->setColumns({Code, Name, QStringLiteral("原价"), valueColumn}, {Code, Name, QStringLiteral("原价"), valueColumn});
        list_->setColumnFormat(2, forms::ColumnFormat::Fixed2);
        list_->setColumnFormat(3, forms::ColumnFormat::Fixed2);
        break;
    case PromotionValue::BoughtQuantity:
        valueColumn = QStringLiteral("购买数量");
        list_->setColumns({Code, Name, valueColumn}, {Code, Name, QStringLiteral("数量")});
        list_->setColumnFormat(2, forms::ColumnFormat::Whole);
        break;
    case PromotionValue::GiftQuantity:
        valueColumn = QStringLiteral("赠送数量");
        list_->setColumns({Code, Name, valueColumn}, {Code, Name, QStringLiteral("数量")});
        list_->setColumnFormat(2, forms::ColumnFormat::Whole);
        break;
    }

    entry_ = new QWidget(form);
    code_ = named<QLineEdit>(n.code, entry_);
    name_ = named<QLineEdit>(n.name, entry_);
    value_ = named<QLineEdit>(n.value, entry_);
    auto *add = named<QPushButton>(QStringLiteral("%1(0)").arg(n.buttons), n.addCaption, entry_);
    auto *remove = named<QPushButton>(QStringLiteral("%1(1)").arg(n.buttons), n.voidCaption, entry_);
    auto *row = new QHBoxLayout(entry_);
    row->setContentsMargins(0, 0, 0, 0);
    const auto put = [&](const QString &label, QLineEdit *box) {
        row->addWidget(new QLabel(label, entry_));
        row->addWidget(box, 1);
    };
    put(QStringLiteral("编码"), code_);
    put(QStringLiteral("品名"), name_);
    if (spec.value == PromotionValue::SpecialPrice) {
        // The name and the list price come from the goods and are not typed.
        name_->setReadOnly(true);
        listPrice_ = named<QLineEdit>(n.listPrice, entry_);
        listPrice_->setReadOnly(true);
        put(QStringLiteral("原价"), listPrice_);
    }
    put(n.valueLabel, value_);
    // A goods code has at most six characters, all of them shown however narrow the window.
    forms::fitsCharacters(code_, 6);
    for (QPushButton *b : {add, remove}) {
        forms::keepsPlaceWhenHidden(b);
        row->addWidget(b);
    }

    // The rows hang on their window (and bought goods); no duplicate test, no question, no log.
    entries_ = new forms::EntryList({list_, add, remove}, form);
    entries_->setRows(spec.table, spec.owners, spec.byCode ? QStringLiteral("编码") : QString());
    entries_->checks().setErrorIcon(ui::Icon::Information);
    entries_->checks().setErrorText(
        [](const db::Error &e) { return ui::unexpectedErrorText(e.number(), e.message()); });
    // Enter in the code or the name box goes on to the value box, Enter there to 增加.
    const auto toValue = [this] {
        value_->setFocus(Qt::TabFocusReason);
        return false;
    };
    // Stored under the goods' own code, so that the till's look-ups by code find it.
    entries_->text(code_, Code).onEnter(toValue).storedAs([this] { return form_->lookup().value(Code); });
    entries_->text(name_, Name).cutTo(NameWidth).onEnter(toValue);
    entries_->text(value_, valueColumn).storedAs([this] { return value(); });
    // Nothing to add without a code, nor when leaving the code box for this button has just told
    // the user that the code names no goods.
    entries_->addCheck([this] { return !code_->text().trimmed().isEmpty(); }, {}, nullptr);
    entries_->addCheck(
        [this] {
            if (code_->text().trimmed() != toldMissing_)
                return true;
            toldMissing_.clear();
            return false;
        },
        {}, nullptr);
    // The row is stored for the goods of the code in the box now, whatever was looked up before; a
    // name typed over the goods' own stays while the code does.
    entries_->addCheck([this] { return lookUp(code_->text().trimmed() != shownFor_); }, {}, nullptr);
    entries_->addCheck([this] { return valueFits(); },
                       spec.value == PromotionValue::SpecialPrice ? QStringLiteral("特价输入错误！\r\n\r\n请输入商品的特价。")
                                                                  : QStringLiteral("数量输入错误！\r\n\r\n数量不能小于零。"),
                       value_, spec.notFoundTitle, ui::Icon::Information);
    entries_->setOnWrite([this](db::Recordset &rs, forms::EntryList::Mode) { write(rs); });

    code_->installEventFilter(this);
    value_->installEventFilter(this);
    connect(code_, &QLineEdit::textChanged, this, [this] { toldMissing_.clear(); });
    connect(entries_, &forms::EntryList::added, this, [this] {
        if (listPrice_)
            listPrice_->clear();
        shownFor_.clear();
        emit rowsChanged();
    });
    connect(entries_, &forms::EntryList::voided, this, &PromotionGoodsList::rowsChanged);
}

void PromotionGoodsList::load(const db::Params &owners) { entries_->load(owners); }

void PromotionGoodsList::clear() { entries_->clear(); }

void PromotionGoodsList::setVoidGuard(std::function<bool()> guard) { entries_->setVoidGuard(std::move(guard)); }

bool PromotionGoodsList::lookUp(bool showGoods)
{
    const QString typed = code_->text().trimmed();
    db::Recordset &goods = form_->lookup();
    try {
        if (!goods.isOpen() || !goods.findFirst(QStringLiteral("编码 = ?"), {typed})) {
            toldMissing_ = typed;
            entries_->checks().refuse(spec_.notFound, code_, spec_.notFoundTitle, ui::Icon::Information);
            return false;
        }
        if (showGoods) {
            name_->setText(goods.value(Name).toString());
            if (listPrice_)
                listPrice_->setText(promotion::listPrice(goods.value(QStringLiteral("单价1")).toCurrency()).toFixed(2));
            shownFor_ = typed;
        }
    } catch (const db::Error &e) {
        entries_->checks().showError(e);
        return false;
    }
    return true;
}

bool PromotionGoodsList::valueFits()
{
    if (spec_.value == PromotionValue::SpecialPrice)
        return promotion::specialPrice(value_->text()).has_value();
    return promotion::quantity(value_->text()).has_value();
}

db::Value PromotionGoodsList::value() const
{
    if (spec_.value == PromotionValue::SpecialPrice)
        return *promotion::specialPrice(value_->text());
    return *promotion::quantity(value_->text());
}

void PromotionGoodsList::write(db::Recordset &rs)
{
    const db::Recordset &goods = form_->lookup();
    switch (spec_.value) {
    case PromotionValue::SpecialPrice:
        rs.setValue(QStringLiteral("原价"), promotion::listPrice(goods.value(QStringLiteral("单价1")).toCurrency()));
        break;
    case PromotionValue::BoughtQuantity:
        break;
    case PromotionValue::GiftQuantity:
        for (const char *field : GiftCopies)
            rs.setValue(QString::fromUtf8(field), goods.value(QString::fromUtf8(field)));
        break;
    }
}

bool PromotionGoodsList::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && movedOn(event)) {
        if (watched == code_ && !code_->text().trimmed().isEmpty() && form_->lookup().isOpen())
            lookUp(true);
        else if (watched == value_ && spec_.value != PromotionValue::SpecialPrice
                 && promotion::wholePart(value_->text()) > promotion::MaxQuantity)
            value_->setText(QString::number(promotion::MaxQuantity));
    }
    return QObject::eventFilter(watched, event);
}

// ---- PromotionGoods

QString PromotionGoods::programTitle() { return QStringLiteral("Lumora管理系统"); }

PromotionGoods::PromotionGoods(QWidget *parent, const Variant &variant) : QDialog(parent), variant_(variant)
{
    setObjectName(variant.form);
    setWindowTitle(variant.caption);
    windows_ = new forms::DataGrid(variant.windowData, variant.windowGrid, this);
    windows_->setColumns(variant.windowColumns, variant.windowColumns);
    if (const qsizetype minimum = variant.windowColumns.indexOf(QStringLiteral("最低限额")); minimum >= 0)
        windows_->setColumnFormat(int(minimum), forms::ColumnFormat::Standard);
    exit_ = named<QPushButton>(QStringLiteral("cmdExit"), variant.exitCaption, this);
    exit_->setAutoDefault(false);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);
}

PromotionGoodsList *PromotionGoods::addList(const GoodsListSpec &spec)
{
    lists_.push_back(new PromotionGoodsList(spec, this));
    return lists_.back();
}

QString PromotionGoods::windowNumber() const
{
    return hasWindow() ? windows_->recordset().value(QStringLiteral("序号")).toString() : QString();
}

void PromotionGoods::start()
{
    // The windows on the left, each list with its entry row on the right, 退出 below.
    auto *layout = new QVBoxLayout(this);
    auto *sides = new QHBoxLayout;
    sides->addWidget(windows_->grid(), 1);
    auto *right = new QVBoxLayout;
    for (PromotionGoodsList *l : lists_) {
        right->addWidget(l->list()->grid(), 1);
        right->addWidget(l->entry());
    }
    sides->addLayout(right, 1);
    layout->addLayout(sides, 1);
    layout->addLayout(forms::buttonRow({exit_}));
    setFont(QFont(QStringLiteral("宋体"), 12));
    // At its place, kept on the screen with its title bar: on a small screen (800×600) the
    // right-hand rows and 退出 would otherwise lie beyond its edges.
    const QPoint at(helpers::TwipsToPixels(50, this), helpers::TwipsToPixels(600, this));
    QSize size(1000, 560);
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        const QMargins frame = helpers::ExpectedFrame(this);
        size = size.boundedTo(QSize(area.right() + 1 - at.x(), area.bottom() + 1 - at.y()).shrunkBy(frame));
    }
    resize(size);
    move(at);

    windows_->open(QStringLiteral("select * from 促销时间表 where 促销类别 = ? order by 序号"), {variant_.kind});
    if (hasWindow()) {
        lookup_ = windows_->database().openRecordset(
            QStringLiteral("select 编码,品名,规格,单位,成本,单价1,单价2,单价3,单价4,品种类别,供应商 from 商品信息 order by 编码"));
        windowChanged();
    }
    connect(windows_, &forms::DataGrid::currentRowChanged, this, &PromotionGoods::windowChanged);
}

void PromotionGoods::windowChanged()
{
    if (hasWindow())
        lists_.front()->load({windowNumber()});
    else
        lists_.front()->clear();
}

void PromotionGoods::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (!hasWindow())
        ui::message(this, variant_.noWindow, variant_.caption, ui::Buttons::Ok, ui::Icon::Information);
    else
        shownWithWindows();
}
