/*
 * Maintains the promotion windows of 促销时间表 through a record editor bound to a data grid. The
 * constructor builds the list columns, the boxes, the layout, the editor with its fields, the
 * checks of 保存 and the write hooks, in that order, then opens the table and starts the editor.
 * Each daily start and end time is one stored "hh:mm" field split over an hour box and a minute
 * box. Saving runs the checks in order, rewrites both dates into stored form, refuses a duplicate
 * 序号 and, for a changed number, moves the window's goods to it. A void is refused while goods
 * still hang on the window.
 */
#include "management/cards/Cxtime.h"

#include "management/cards/PromotionTables.h"
#include "management/records/Globals.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Dates.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "platform/text/Number.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"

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

using forms::named;

namespace {

const QString SerialNumber = QStringLiteral("序号");
const QString Kind = QStringLiteral("促销类别");
const QString TimeMessage = QStringLiteral("无效的时间设置！\r\n\r\n小时应为0-23，分钟应为0-59。");

// The date of the box as the shop stores it, or an empty text when it holds no date.
QString storedDate(const QLineEdit *box)
{
    const std::optional<QDate> date = forms::readDate(box->text());
    // An unreadable text gives an empty result, and the checks of 保存 read that empty text as a bad
    // date format.
    return date ? forms::dateText(*date) : QString();
}

// An hour box and its minute box: the hour shows the first two characters of the stored "hh:mm",
// the minute what follows the colon; both are stored as one "hh:mm".
void pairClockBoxes(forms::EditField &hour, QLineEdit *hourBox, QLineEdit *minuteBox)
{
    // Splits the stored time across the two boxes: "08:30" puts "08" in the hour box and "30" in
    // the minute box, because mid(3) skips the colon.
    hour.shownBy([hourBox, minuteBox](const db::Value &value) {
        const QString time = value.toString();
        hourBox->setText(time.left(2));
        minuteBox->setText(time.mid(3));
    });
    // Joins the two boxes through promotion::clockTime; a pair it rejects is stored as an empty
    // text.
    hour.storedAs([hourBox, minuteBox] { return promotion::clockTime(hourBox->text(), minuteBox->text()).value_or(QString()); });
}

} // namespace

Cxtime::Cxtime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Cxtime"));
    setWindowTitle(QStringLiteral("促销时间"));

    // The grid, frame and buttons are created under these object names. Each later step takes the
    // parts it needs from here.
    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datHour"), QStringLiteral("grdHour"), QStringLiteral("fraHour"), QStringLiteral("cmdHour"),
               QStringLiteral("cmdHour(5)")});
    // Order matters. buildBoxes creates the boxes that layOut places and buildEditor binds, and
    // addChecks and buildWrites both use editor_, so buildEditor must run before them.
    buildList(*parts.list);
    buildBoxes(parts.frame);
    layOut(parts);
    buildEditor(parts);
    addChecks();
    buildWrites(*parts.list);
    followKind();

    parts.list->open(QStringLiteral("select * from 促销时间表 order by 序号"));
    editor_->start();
    parts.list->grid()->setFocus();
}

void Cxtime::buildList(forms::DataGrid &list)
{
    // The first list names the recordset fields and the second the headings. Only 促销类别 is headed
    // differently, as 类别.
    list.setColumns({SerialNumber, QStringLiteral("起始时间"), QStringLiteral("终止时间"), QStringLiteral("起始日期"),
                     QStringLiteral("终止日期"), Kind, QStringLiteral("最低限额")},
                    {SerialNumber, QStringLiteral("起始时间"), QStringLiteral("终止时间"), QStringLiteral("起始日期"),
                     QStringLiteral("终止日期"), QStringLiteral("类别"), QStringLiteral("最低限额")});
    // Column 6, counted from 0, is 最低限额.
    list.setColumnFormat(6, forms::ColumnFormat::Standard);
}

void Cxtime::buildBoxes(QFrame *fraHour)
{
    txtXh_ = named<QLineEdit>(QStringLiteral("txtXh"), fraHour);
    cboCxlb_ = named<QComboBox>(QStringLiteral("cboCxlb"), fraHour);
    // These three kinds are the texts the kind field matches a stored row against.
    cboCxlb_->addItems({promotion::specialPriceKind(), promotion::giftKind(), promotion::billKind()});
    lblLow_ = named<QLabel>(QStringLiteral("lblLow"), QStringLiteral("最低限额"), fraHour);
    txtLow_ = named<QLineEdit>(QStringLiteral("txtLow"), fraHour);
    txtBegin_ = named<QLineEdit>(QStringLiteral("txtBegin"), fraHour);
    txtBegin2_ = named<QLineEdit>(QStringLiteral("txtBegin2"), fraHour);
    txtEnd_ = named<QLineEdit>(QStringLiteral("txtEnd"), fraHour);
    txtEnd2_ = named<QLineEdit>(QStringLiteral("txtEnd2"), fraHour);
    txtDate1_ = named<QLineEdit>(QStringLiteral("txtDate1"), fraHour);
    txtDate2_ = named<QLineEdit>(QStringLiteral("txtDate2"), fraHour);
    for (QLineEdit *hour : {txtBegin_, txtEnd_})
        hour->setToolTip(QStringLiteral("[0-23]时"));
    for (QLineEdit *minute : {txtBegin2_, txtEnd2_})
        minute->setToolTip(QStringLiteral("[0-59]分"));
}

void Cxtime::layOut(const forms::MaintenanceParts &parts)
{
    QFrame *fraHour = parts.frame;
    auto *boxes = new QGridLayout(fraHour);
    const auto label = [fraHour](const char *text) { return new QLabel(QString::fromUtf8(text), fraHour); };
    // Lays each clock out as one row of hour box, 时, minute box and 分, spanning two grid columns.
    const auto clock = [&](QLineEdit *hour, QLineEdit *minute) {
        auto *row = new QHBoxLayout;
        row->addWidget(hour);
        row->addWidget(label("时"));
        row->addWidget(minute);
        row->addWidget(label("分"));
        return row;
    };
    boxes->addWidget(label("序    号"), 0, 0);
    boxes->addWidget(txtXh_, 0, 1);
    boxes->addWidget(label("促销类别"), 0, 2);
    boxes->addWidget(cboCxlb_, 0, 3);
    boxes->addWidget(lblLow_, 0, 4);
    boxes->addWidget(txtLow_, 0, 5);
    boxes->addWidget(label("起始时间"), 1, 0);
    boxes->addLayout(clock(txtBegin_, txtBegin2_), 1, 1, 1, 2);
    boxes->addWidget(label("终止时间"), 1, 3);
    boxes->addLayout(clock(txtEnd_, txtEnd2_), 1, 4, 1, 2);
    boxes->addWidget(label("促销日期"), 2, 0);
    boxes->addWidget(txtDate1_, 2, 1, 1, 2);
    boxes->addWidget(label("至"), 2, 3);
    boxes->addWidget(txtDate2_, 2, 4, 1, 2);
    // Made children of the frame, so 保存 and the cancel button hide and show together with it.
    parts.save->setParent(fraHour);
    parts.cancel->setParent(fraHour);
    boxes->addLayout(forms::buttonRow({parts.save, parts.cancel}), 3, 0, 1, 6);

    // The frame lies in shape A, with shape B as its shadow; A keeps its place while the frame is
    // hidden.
    auto *A = named<QFrame>(QStringLiteral("A"), this);
    auto *B = named<QFrame>(QStringLiteral("B"), this);
    auto *inA = new QVBoxLayout(A);
    inA->addWidget(fraHour);
    QSizePolicy kept = fraHour->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    fraHour->setSizePolicy(kept);

    auto *layout = new QVBoxLayout(this);
    // The grid takes all extra height.
    layout->addWidget(parts.list->grid(), 1);
    layout->addWidget(A);
    layout->addLayout(forms::buttonRow({parts.add, parts.modify, parts.remove, parts.exit}));
    forms::maintenanceLook(this, fraHour, false);
    resize(760, 480);
    helpers::EtchFrame(A, B);
}

void Cxtime::buildEditor(const forms::MaintenanceParts &parts)
{
    editor_ = new forms::RecordEditor(parts.controls(), this);
    editor_->setBoxTitle(QStringLiteral("促销时间管理"));
    editor_->setCheckIcon(ui::Icon::Information);
    editor_->setFocusesListAfterVoid(true);

    // The Enter chain: 序号, the kind, the bill minimum when it shows, the times, the dates, 保存.
    editor_->text(txtXh_, SerialNumber).maxLength(2).filter(helpers::KeyFilter::Digits);
    forms::EditField &kind = editor_->prefix(cboCxlb_, Kind, 2);
    // Selects the item whose text matches the row's kind. A kind that is not among the three items
    // leaves the combo as it was.
    kind.shownBy([this](const db::Value &value) {
        const int item = cboCxlb_->findText(value.toString());
        if (item >= 0)
            cboCxlb_->setCurrentIndex(item);
    });
    // Only a bill window stores the box's leading number. Any other kind stores a default
    // Currency, so a special-price window with 200 left in the hidden box still stores the
    // default.
    editor_->number(txtLow_, QStringLiteral("最低限额")).storedAs([this] {
        return isBillWindow() ? db::Value(db::Currency::fromDouble(text::leadingNumber(txtLow_->text())))
                              : db::Value(db::Currency());
    });
    // Added at 增加 the minutes keep what they held, as the kind does: they are no fields of their own.
    pairClockBoxes(editor_->text(txtBegin_, QStringLiteral("起始时间")), txtBegin_, txtBegin2_);
    // The minute boxes are not fields of their own. Added here, each follows its hour box in the
    // Enter chain.
    editor_->enterChain()->add(txtBegin2_);
    pairClockBoxes(editor_->text(txtEnd_, QStringLiteral("终止时间")), txtEnd_, txtEnd2_);
    editor_->enterChain()->add(txtEnd2_);
    editor_->text(txtDate1_, QStringLiteral("起始日期")).filter(helpers::KeyFilter::Date);
    editor_->text(txtDate2_, QStringLiteral("终止日期")).filter(helpers::KeyFilter::Date);
}

void Cxtime::addChecks()
{
    // The checks of 保存, in their order.
    const auto validHour = [](const QLineEdit *box) { return [box] { return promotion::clockTime(box->text(), {}).has_value(); }; };
    const auto validMinute = [](const QLineEdit *box) {
        return [box] { return promotion::clockTime(QStringLiteral("0"), box->text()).has_value(); };
    };
    editor_->addCheck(forms::isFilled(txtXh_), {}, txtXh_);
    // The minimum of a bill window is above 0 also when its box was never entered.
    editor_->addCheck([this] { return !isBillWindow() || text::leadingNumber(txtLow_->text()) > 0; },
                      QStringLiteral("无效的最低限额！\r\n\r\n帐单促销的最低限额应大于零。"), txtLow_, {}, ui::Icon::Warning);
    editor_->addCheck(forms::isFilled(txtBegin_), {}, txtBegin_);
    editor_->addCheck(forms::isFilled(txtEnd_), {}, txtEnd_);
    editor_->addCheck(validHour(txtBegin_), TimeMessage, txtBegin_, {}, ui::Icon::Warning);
    editor_->addCheck(validMinute(txtBegin2_), TimeMessage, txtBegin2_, {}, ui::Icon::Warning);
    editor_->addCheck(validHour(txtEnd_), TimeMessage, txtEnd_, {}, ui::Icon::Warning);
    editor_->addCheck(validMinute(txtEnd2_), TimeMessage, txtEnd2_, {}, ui::Icon::Warning);
    // An unreadable date fails here before the comparisons below, which compare the stored texts.
    editor_->addCheck([this] { return !storedDate(txtDate1_).isEmpty(); }, QStringLiteral("无效的日期格式"), txtDate1_);
    // The first date may not lie before the business date. The dates are compared as texts in the
    // form dateText writes.
    editor_->addCheck([this] { return storedDate(txtDate1_) >= AppInfo.BusinessDate; }, QStringLiteral("无效的日期设置！"),
                      txtDate1_, {}, ui::Icon::Warning);
    editor_->addCheck([this] { return !storedDate(txtDate2_).isEmpty(); }, QStringLiteral("无效的日期格式"), txtDate2_);
    // The last date may equal the first, so a one-day window passes.
    editor_->addCheck([this] { return storedDate(txtDate2_) >= storedDate(txtDate1_); }, QStringLiteral("无效的日期设置！"),
                      txtDate2_, {}, ui::Icon::Warning);
    // Not a check: the dates are written as the till compares them before the number is looked for.
    editor_->addCheck([this] { rewriteDates(); return true; }, {}, nullptr);
    // Comes last, after the dates have been rewritten, so the duplicate test sees the row as it
    // will be saved.
    editor_->addDuplicateCheck(QStringLiteral("促销序号设置重复！"));
}

void Cxtime::buildWrites(forms::DataGrid &list)
{
    // Goods and gifts follow their window to its new number in the same transaction.
    connect(editor_, &forms::RecordEditor::modeChanged, this, [this, list = &list](forms::RecordEditor::Mode mode) {
        if (mode == forms::RecordEditor::Mode::Modify)
            numberBefore_ = list->recordset().value(SerialNumber).toString();
    });
    // Only a Modify that changed the number renumbers: window 03 saved as 05 moves its goods from
    // 03 to 05 through the database of the write. Adding a window never renumbers.
    editor_->setOnWritten([this](db::Database &db, forms::RecordEditor::Mode mode) {
        if (mode == forms::RecordEditor::Mode::Modify && numberBefore_ != number())
            promotion::renumberGoods(db, numberBefore_, number());
    });

    // Reads the list's current row. Voiding window 03 logs 作废促销时间：[03][ followed by the row's kind
    // and 促销].
    const auto logText = [list = &list](const QString &what) {
        const db::Recordset &rs = list->recordset();
        return what + QStringLiteral("促销时间：[") + rs.value(SerialNumber).toString() + QStringLiteral("][")
             + rs.value(Kind).toString() + QStringLiteral("促销]");
    };
    editor_->setSaveLog([this, logText] { return logText(editor_->modeWord()); });
    editor_->setVoidLog([logText] { return logText(QStringLiteral("作废")); });
    editor_->setVoidQuestion(QStringLiteral("确认要作废当前促销时间吗?"));
    // The goods are read when the void runs: rows added since the form opened count as well.
    editor_->setVoidGuard([this, list = &list] {
        const QString kind = list->recordset().value(Kind).toString();
        if (!promotion::hasGoods(list->database(), kind, list->recordset().value(SerialNumber).toString()))
            return true;
        ui::message(this, QStringLiteral("存在%1促销商品，不能作废此促销时间！").arg(kind), QStringLiteral("Lumora管理系统"));
        return false;
    });
}

void Cxtime::followKind()
{
    // Runs on every change of the current item, whether the user chose it or a shown row selected
    // it.
    connect(cboCxlb_, &QComboBox::currentIndexChanged, this, [this] {
        lblLow_->setVisible(isBillWindow());
        txtLow_->setVisible(isBillWindow());
    });
    // Hidden until a change of kind shows them.
    lblLow_->hide();
    txtLow_->hide();
    // This filter is what brings the focus back to a minimum of 0 or less; see eventFilter.
    txtLow_->installEventFilter(this);
}

bool Cxtime::isBillWindow() const { return cboCxlb_->currentText() == promotion::billKind(); }

// The raw text, untrimmed, as written and as compared with numberBefore_.
QString Cxtime::number() const { return txtXh_->text(); }

void Cxtime::rewriteDates()
{
    // Replaces each date box with its stored form. At 保存 the date checks have already passed, so
    // both texts are readable here.
    txtDate1_->setText(storedDate(txtDate1_));
    txtDate2_->setText(storedDate(txtDate2_));
}

bool Cxtime::eventFilter(QObject *watched, QEvent *event)
{
    // Acts only while a record is being edited, and only when the minimum box loses the focus.
    if (watched == txtLow_ && event->type() == QEvent::FocusOut && editor_->editing()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A box or a button the user went to, not a message box or the window losing the focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && text::leadingNumber(txtLow_->text()) <= 0) {
            // Queued, so the focus is taken back after Qt has finished the focus change now under
            // way.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Tested again when the call runs, because the edit may have ended or the box
                    // been hidden by a change of kind in between.
                    if (editor_->editing() && txtLow_->isVisible()) {
                        txtLow_->setFocus(Qt::OtherFocusReason);
                        txtLow_->selectAll();
                    }
                },
                Qt::QueuedConnection);
        }
    }
    // The event is never swallowed: the focus change goes through and is undone afterwards.
    return QDialog::eventFilter(watched, event);
}
