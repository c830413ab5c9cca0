#include "management/cards/PromotionGoods.h"

#include "management/cards/PromotionTables.h"
#include "management/forms/FormSupport.h"
#include "platform/db/RecordEdit.h"
#include "platform/ui/Ui.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"
#include "shared/TextWidth.h"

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
    switch (spec.value) {
    case PromotionValue::SpecialPrice:
        list_->setColumns({Code, Name, QStringLiteral("原价"), QStringLiteral("特价")},
                          {Code, Name, QStringLiteral("原价"), QStringLiteral("特价")});
        list_->setColumnFormat(2, forms::ColumnFormat::Fixed2);
        list_->setColumnFormat(3, forms::ColumnFormat::Fixed2);
        break;
    case PromotionValue::BoughtQuantity:
        list_->setColumns({Code, Name, QStringLiteral("购买数量")}, {Code, Name, QStringLiteral("数量")});
        list_->setColumnFormat(2, forms::ColumnFormat::Whole);
        break;
    case PromotionValue::GiftQuantity:
        list_->setColumns({Code, Name, QStringLiteral("赠送数量")}, {Code, Name, QStringLiteral("数量")});
        list_->setColumnFormat(2, forms::ColumnFormat::Whole);
        break;
    }

    entry_ = new QWidget(form);
    code_ = named<QLineEdit>(n.code, entry_);
    name_ = named<QLineEdit>(n.name, entry_);
    value_ = named<QLineEdit>(n.value, entry_);
    add_ = named<QPushButton>(QStringLiteral("%1(0)").arg(n.buttons), n.addCaption, entry_);
    void_ = named<QPushButton>(QStringLiteral("%1(1)").arg(n.buttons), n.voidCaption, entry_);
    add_->setAutoDefault(false);
    void_->setAutoDefault(false);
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
    row->addWidget(add_);
    row->addWidget(void_);

    // Enter in the code or the name box goes on to the value box, Enter there to 增加.
    const auto toValue = [this] {
        value_->setFocus(Qt::TabFocusReason);
        return false;
    };
    auto *chain = new helpers::EnterChain(this);
    chain->add(code_, toValue).add(name_, toValue).add(value_).finishOn(add_);
    code_->installEventFilter(this);
    value_->installEventFilter(this);
    connect(code_, &QLineEdit::textChanged, this, [this] { toldMissing_.clear(); });
    connect(add_, &QPushButton::clicked, this, &PromotionGoodsList::add);
    connect(void_, &QPushButton::clicked, this, &PromotionGoodsList::voidRow);
}

void PromotionGoodsList::load(const db::Params &owners)
{
    QStringList where;
    for (const QString &column : spec_.owners)
        where << column + QStringLiteral(" = ?");
    QString sql = QStringLiteral("select * from %1 where %2").arg(spec_.table, where.join(QStringLiteral(" and ")));
    if (spec_.byCode)
        sql += QStringLiteral(" order by 编码");
    owners_ = owners;
    list_->open(sql, owners);
    loaded_ = true;
}

void PromotionGoodsList::clear()
{
    list_->close();
    owners_.clear();
    loaded_ = false;
}

void PromotionGoodsList::setButtonsVisible(bool visible)
{
    add_->setVisible(visible);
    void_->setVisible(visible);
}

void PromotionGoodsList::refuse(const QString &message, QLineEdit *box)
{
    ui::message(form_, message, spec_.notFoundTitle, ui::Buttons::Ok, ui::Icon::Information);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

bool PromotionGoodsList::lookUp(bool showGoods)
{
    const QString typed = code_->text().trimmed();
    db::Recordset &goods = form_->lookup();
    try {
        if (!goods.isOpen() || !goods.findFirst(QStringLiteral("编码 = ?"), {typed})) {
            toldMissing_ = typed;
            refuse(spec_.notFound, code_);
            return false;
        }
        if (showGoods) {
            name_->setText(goods.value(Name).toString());
            if (listPrice_)
                listPrice_->setText(promotion::listPrice(goods.value(QStringLiteral("单价1")).toCurrency()).toFixed(2));
            shownFor_ = typed;
        }
    } catch (const db::Error &e) {
        forms::showError(form_, e);
        return false;
    }
    return true;
}

void PromotionGoodsList::add()
{
    const QString typed = code_->text().trimmed();
    if (typed.isEmpty() || !loaded_)
        return;
    // Leaving the code box for this button has just told the user that the code names no goods.
    if (typed == toldMissing_) {
        toldMissing_.clear();
        return;
    }
    // The row is stored for the goods of the code in the box now, whatever was looked up before; a
    // name typed over the goods' own stays while the code does.
    if (!lookUp(typed != shownFor_))
        return;

    db::Value value;
    if (spec_.value == PromotionValue::SpecialPrice) {
        const std::optional<db::Currency> price = promotion::specialPrice(value_->text());
        if (!price) {
            refuse(QStringLiteral("特价输入错误！\r\n\r\n请输入商品的特价。"), value_);
            return;
        }
        value = *price;
    } else {
        const std::optional<int> quantity = promotion::quantity(value_->text());
        if (!quantity) {
            refuse(QStringLiteral("数量输入错误！\r\n\r\n数量不能小于零。"), value_);
            return;
        }
        value = *quantity;
    }

    const db::Recordset &goods = form_->lookup();
    db::Recordset &rs = list_->recordset();
    try {
        db::RecordEdit row(rs, db::RecordEdit::AddNew);
        for (qsizetype i = 0; i < spec_.owners.size(); ++i)
            rs.setValue(spec_.owners[i], owners_[size_t(i)]);
        // Under the goods' own code, so that the till's look-ups by code find it.
        rs.setValue(Code, goods.value(Code));
        rs.setValue(Name, helpers::CutToWidth(name_->text(), NameWidth));
        switch (spec_.value) {
        case PromotionValue::SpecialPrice:
            rs.setValue(QStringLiteral("原价"), promotion::listPrice(goods.value(QStringLiteral("单价1")).toCurrency()));
            rs.setValue(QStringLiteral("特价"), value);
            break;
        case PromotionValue::BoughtQuantity:
            rs.setValue(QStringLiteral("购买数量"), value);
            break;
        case PromotionValue::GiftQuantity:
            for (const char *field : GiftCopies)
                rs.setValue(QString::fromUtf8(field), goods.value(QString::fromUtf8(field)));
            rs.setValue(QStringLiteral("赠送数量"), value);
            break;
        }
        row.update();
        rs.setBookmark(rs.lastModified());
    } catch (const db::Error &e) {
        forms::showError(form_, e);
        return;
    }
    clearBoxes();
    code_->setFocus(Qt::OtherFocusReason);
    emit rowsChanged();
}

void PromotionGoodsList::voidRow()
{
    if (!list_->hasCurrentRow())
        return;
    if (voidGuard_ && !voidGuard_())
        return;
    db::Recordset &rs = list_->recordset();
    try {
        rs.remove();
        rs.moveNext();
        if (rs.eof() && rs.recordCount() > 0)
            rs.moveLast();
    } catch (const db::Error &e) {
        forms::showError(form_, e);
    }
    emit rowsChanged();
}

void PromotionGoodsList::clearBoxes()
{
    for (QLineEdit *box : {code_, name_, value_, listPrice_})
        if (box)
            box->clear();
    shownFor_.clear();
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
    } else {
        for (PromotionGoodsList *l : lists_)
            l->setButtonsVisible(false);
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
