/*
 * Builds the card maintenance window on the shared maintenance skeleton. It has a grid over 一卡通信息,
 * a record editor that drives the entry frame for adding and changing a card, and two frames of
 * its own for merging two cards and issuing a numbered batch. The constructor's steps run in a
 * fixed order, because later steps reparent buttons and bind boxes that earlier ones create.
 * Voiding, merging, batch issue and password clearing call the card ledger on the list's database,
 * and reread then requeries the list so it shows what was booked. At most one of the merge and
 * batch frames is visible at a time.
 */
#include "management/cards/Yktgl.h"

#include "management/cards/ledger/CardLedger.h"
#include "management/records/Globals.h"
#include "management/records/WriteLog.h"
#include "management/forms/Criteria.h"
#include "management/forms/DataGrid.h"
#include "management/forms/Look.h"
#include "management/forms/Widgets.h"
#include "management/forms/MaintenanceForm.h"
#include "platform/db/Recordset.h"
#include "platform/error/Failure.h"
#include "platform/text/Number.h"
#include "platform/ui/WaitCursor.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QCheckBox>
#include <QComboBox>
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

// The key column, used by the grid's columns, the editor's binding, every lookup by number and the
// save log.
const QString CardNumber = QStringLiteral("卡号");
// A discount level is stored as its 1-based position in this list, so 三级 (index 2) is stored as
// "3", and the combo index shown is the stored number minus one.
const QStringList Levels = {QStringLiteral("一级"), QStringLiteral("二级"), QStringLiteral("三级"), QStringLiteral("四级")};

// A maxLength of 0 or less leaves the edit's default length, and with no filter every key is
// taken.
QLineEdit *box(const QString &name, QWidget *parent, int maxLength = 0,
               std::optional<helpers::KeyFilter::Kind> filter = std::nullopt)
{
    auto *b = named<QLineEdit>(name, parent);
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    if (filter)
        helpers::KeyFilter::install(b, *filter);
    return b;
}

// Date boxes take at most 10 characters under the date key filter and are rewritten into date form
// when focus leaves them.
QLineEdit *dateBox(const QString &name, QWidget *parent)
{
    QLineEdit *b = box(name, parent, 10, helpers::KeyFilter::Date);
    forms::rewriteDateOnLeaving(b);
    return b;
}

// Index -1 leaves no level chosen, which the discount check of 保存 refuses.
QComboBox *levelBox(const QString &name, QWidget *parent)
{
    auto *b = named<QComboBox>(name, parent);
    b->addItems(Levels);
    b->setCurrentIndex(-1);
    return b;
}

// Label and box pairs, `columns` pairs a row.
void grid(QGridLayout *layout, QWidget *parent, int columns, std::initializer_list<std::pair<const char *, QWidget *>> rows)
{
    int i = 0;
    for (const auto &[label, widget] : rows) {
        // Pair i goes to row i / columns, its label in column 2·(i % columns) and the widget one
        // column to the right; with 3 columns the fifth pair (i = 4) lands in row 1, label in
        // column 2, widget in column 3. A null label leaves its cell empty but still takes a slot.
        const int row = i / columns, col = 2 * (i % columns);
        if (label)
            layout->addWidget(new QLabel(QString::fromUtf8(label), parent), row, col);
        layout->addWidget(widget, row, col + 1);
        ++i;
    }
}

// Handed to the ledger calls as their log callback; it writes through WriteLog on the database it
// is given.
void logOnConnection(db::Database &mis, const QString &text) { WriteLog(mis, text); }

} // namespace

Yktgl::Yktgl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Yktgl"));
    setWindowTitle(QStringLiteral("一卡通管理"));

    // The skeleton supplies the list, the entry frame, the exit button and the five editor buttons
    // that buildButtons puts in cmd_[0] to cmd_[4].
    const forms::MaintenanceParts parts = forms::buildMaintenance(
        this, {QStringLiteral("datYqk"), QStringLiteral("grdYqk"), QStringLiteral("fraYqk"), QStringLiteral("cmdYqk"),
               QStringLiteral("cmdExit")});
    // Order matters: layOut reparents buttons that buildButtons made, and buildEditor binds boxes
    // that buildEntryFrame creates when layOut calls it.
    buildList(parts);
    buildButtons(parts);
    layOut(parts);
    buildEditor(parts);
    connectButtons();

    // The list is opened before editor_->start, which sets the buttons by the rows there are.
    list_->open(QStringLiteral("select * from 一卡通信息 order by 卡号"));
    editor_->start();
    // Hides the merge and batch frames.
    showFrame(nullptr);
    list_->grid()->setFocus();
}

void Yktgl::buildList(const forms::MaintenanceParts &parts)
{
    list_ = parts.list;
    list_->setColumns({CardNumber, QStringLiteral("发放日期"), QStringLiteral("有效期"), QStringLiteral("储值"), QStringLiteral("储值余额"),
                       QStringLiteral("积分"), QStringLiteral("积分余额"), QStringLiteral("优惠"), QStringLiteral("优惠级别"),
                       QStringLiteral("姓名"), QStringLiteral("地址"), QStringLiteral("备注")},
                      {CardNumber, QStringLiteral("发放日期"), QStringLiteral("有效期"), QStringLiteral("储值"), QStringLiteral("储值余额"),
                       QStringLiteral("积分"), QStringLiteral("积分余额"), QStringLiteral("优惠"), QStringLiteral("优惠级别"),
                       QStringLiteral("姓名"), QStringLiteral("地址"), QStringLiteral("备注")});
    // Columns 3, 5 and 7 are the 储值, 积分 and 优惠 flags, shown as yes or no; columns 4 and 6 are the
    // two balances.
    for (int column : {3, 5, 7})
        list_->setColumnFormat(column, forms::ColumnFormat::YesNo);
    for (int column : {4, 6})
        list_->setColumnFormat(column, forms::ColumnFormat::Standard);
}

void Yktgl::buildButtons(const forms::MaintenanceParts &parts)
{
    // The skeleton's buttons fill indices 0 to 4. Indices 5 to 12 are made here, cmd_[i] taking
    // captions[i - 5], so cmd_[9] is 批量输卡 and cmd_[12] is 清除密码.
    cmd_[0] = parts.add;
    cmd_[1] = parts.modify;
    cmd_[2] = parts.save;
    cmd_[3] = parts.cancel;
    cmd_[4] = parts.remove;
    const char *captions[] = {"快速查询(&L)", "合并卡(&H)", "确定(&O)", "取消(&C)", "批量输卡", "确定(&Y)", "取消(&C)", "清除密码"};
    for (int i = 5; i <= 12; ++i)
        cmd_[i] = forms::arrayButton(QStringLiteral("cmdYqk"), i, QString::fromUtf8(captions[i - 5]), this);
}

void Yktgl::layOut(const forms::MaintenanceParts &parts)
{
    // Each frame takes its own pair of buttons (cmd_[2] and [3], [7] and [8], [10] and [11]), so
    // the bottom row gets only the buttons left over.
    fraYqk_ = buildEntryFrame(parts.frame);
    fraHbk_ = buildMergeFrame();
    fraPl_ = buildBatchFrame();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_->grid(), 1);
    for (QFrame *frame : {fraYqk_, fraHbk_, fraPl_})
        layout->addWidget(frame);
    layout->addLayout(forms::buttonRow({cmd_[0], cmd_[1], cmd_[4], cmd_[5], cmd_[6], cmd_[9], cmd_[12], parts.exit}));
    forms::maintenanceLook(this, nullptr, false);
    resize(900, 560);
}

void Yktgl::buildEditor(const forms::MaintenanceParts &parts)
{
    // 作废 is the form's own (two questions, then one transaction); the editor shows it with the rows.
    forms::RecordEditor::Controls controls = parts.controls();
    // With no remove control the editor runs no void of its own; cmd_[4] is connected to voidCard
    // in connectButtons.
    controls.remove = nullptr;
    editor_ = new forms::RecordEditor(controls, this);
    // These buttons need a current card: 作废, quick search, merge and clear password.
    for (int i : {4, 5, 6, 12})
        editor_->addRowButton(cmd_[i]);
    editor_->setAddKeepsBoxes(true); // 有效期 keeps what it showed last

    // The Enter chain.
    editor_->text(txtKh_, CardNumber);
    editor_->text(txtFfrq_, QStringLiteral("发放日期"));
    editor_->text(txtYxq_, QStringLiteral("有效期"));
    editor_->text(txtXm_, QStringLiteral("姓名")).cutTo(8);
    editor_->text(txtSfz_, QStringLiteral("身份证号"));
    editor_->text(txtDz_, QStringLiteral("地址")).cutTo(26);
    editor_->text(txtLxfs_, QStringLiteral("联系方式")).cutTo(16);
    editor_->check(chk储值_, QStringLiteral("储值"));
    editor_->check(chk积分_, QStringLiteral("积分"));
    editor_->check(chk优惠_, QStringLiteral("优惠"));
    // The level is bound by position. storedAs writes "1" to "4" only when 优惠 is ticked and an
    // empty value otherwise; index 1 with 优惠 ticked stores "2".
    forms::EditField &level = editor_->position(cboYhjb_, QStringLiteral("优惠级别"));
    level.storedAs([this]() -> db::Value {
        return chk优惠_->isChecked() ? QString::number(cboYhjb_->currentIndex() + 1) : QString();
    });
    // The shown level follows the record's own 优惠 flag, not the check box, so a stored level on a
    // card without discount, or one outside 1 to 4, shows as no choice.
    level.shownBy([this](const db::Value &value) {
        const int n = int(value.toString().toInt());
        const bool discount = list_->recordset().value(QStringLiteral("优惠")).toBool();
        cboYhjb_->setCurrentIndex(discount && n >= 1 && n <= Levels.size() ? n - 1 : -1);
    });
    editor_->text(txtBz_, QStringLiteral("备注")).cutTo(20);

    // The checks of 保存, in their order. The dates are rewritten first, as leaving their boxes
    // does, also when 保存 is reached by its key without leaving them.
    editor_->addCheck([this] {
        forms::rewriteDate(txtFfrq_);
        forms::rewriteDate(txtYxq_);
        return true;
    }, {}, nullptr);
    editor_->addCheck(forms::isFilled(txtKh_), QStringLiteral("请输入卡号！"), txtKh_);
    editor_->addCheck(forms::isFilled(txtFfrq_), QStringLiteral("请输入发放日期！"), txtFfrq_);
    editor_->addCheck(forms::isFilled(txtYxq_), QStringLiteral("请输入有效使用日期！"), txtYxq_);
    // The dates are compared as strings after the rewrite in the first check; equal dates fail
    // too.
    editor_->addCheck([this] { return txtYxq_->text() > txtFfrq_->text(); }, QStringLiteral("使用有效日期不能早于发放日期！"),
                      txtYxq_);
    editor_->addCheck([this] { return !chk优惠_->isChecked() || cboYhjb_->currentIndex() >= 0; },
                      QStringLiteral("请选择优惠级别！"), cboYhjb_);
    // A number already in the table is refused, also when the database reports it as a key error
    // on write.
    editor_->addDuplicateCheck(QStringLiteral("卡号输入重复！"));
    editor_->setDuplicateOnKeyError(true);

    // A new card's password is its number, kept as a hash.
    editor_->setOnWrite([this](db::Recordset &rs, forms::RecordEditor::Mode mode) {
        // Only an added card gets a password written; a changed card's 密码 is not touched.
        if (mode == forms::RecordEditor::Mode::Add)
            rs.setValue(QStringLiteral("密码"), cards::hashCardPassword(txtKh_->text()));
    });
    // Built from the recordset after the write and prefixed by the editor's mode word.
    editor_->setSaveLog([this] {
        const db::Recordset &rs = list_->recordset();
        return QStringLiteral("%1一卡通信息：[卡号:%2][有效期:%3]")
            .arg(editor_->modeWord(), rs.value(CardNumber).toString(), rs.value(QStringLiteral("有效期")).toString());
    });
    // The date boxes are not cleared: 有效期 keeps its last value and 发放日期 starts at the business
    // date.
    editor_->setOnAdd([this] {
        for (QLineEdit *b : {txtKh_, txtXm_, txtSfz_, txtDz_, txtLxfs_, txtBz_})
            b->clear();
        for (QCheckBox *b : {chk储值_, chk积分_, chk优惠_})
            b->setChecked(false);
        // Level index 0 (一级) is preselected for a new card, but it is stored only if 优惠 is ticked.
        cboYhjb_->setCurrentIndex(0);
        txtFfrq_->setText(AppInfo.BusinessDate);
    });
    // A card's number never changes: locked, in the colour of a button, while the card is changed.
    connect(editor_, &forms::RecordEditor::modeChanged, this, [this](forms::RecordEditor::Mode mode) {
        const bool locked = mode == forms::RecordEditor::Mode::Modify;
        txtKh_->setReadOnly(locked);
        QPalette p = txtKh_->palette();
        p.setColor(QPalette::Base, locked ? palette().color(QPalette::Button) : palette().color(QPalette::Base));
        txtKh_->setPalette(p);
        // showFrame with the entry frame hides both other frames, so adding or changing a card
        // closes merge and batch; 批量输卡 is offered only while browsing.
        if (mode != forms::RecordEditor::Mode::Browse)
            showFrame(fraYqk_);
        cmd_[9]->setVisible(mode == forms::RecordEditor::Mode::Browse);
    });
    // Cancelling while there is no card offers 增加 alone.
    connect(cmd_[3], &QPushButton::clicked, this, [this] {
        if (list_->isEmpty()) {
            cmd_[9]->hide();
            cmd_[0]->setFocus();
        }
    });
}

void Yktgl::connectButtons()
{
    // Double-click opens the card for change only when there is a row and neither the merge nor
    // the batch frame is open.
    connect(list_->grid(), &QTableView::doubleClicked, this, [this] {
        if (!list_->isEmpty() && !fraHbk_->isVisible() && !fraPl_->isVisible())
            editor_->modify();
    });
    connect(cmd_[4], &QPushButton::clicked, this, &Yktgl::voidCard);
    connect(cmd_[5], &QPushButton::clicked, this, &Yktgl::quickSearch);
    connect(cmd_[6], &QPushButton::clicked, this, &Yktgl::openMerge);
    connect(cmd_[7], &QPushButton::clicked, this, &Yktgl::merge);
    // Both frame cancel buttons just close their frame and return focus to the list.
    connect(cmd_[8], &QPushButton::clicked, this, [this] {
        showFrame(nullptr);
        list_->grid()->setFocus();
    });
    connect(cmd_[9], &QPushButton::clicked, this, &Yktgl::openBatch);
    connect(cmd_[10], &QPushButton::clicked, this, &Yktgl::issueBatch);
    connect(cmd_[11], &QPushButton::clicked, this, [this] {
        showFrame(nullptr);
        list_->grid()->setFocus();
    });
    connect(cmd_[12], &QPushButton::clicked, this, &Yktgl::clearPassword);
}

QFrame *Yktgl::buildEntryFrame(QFrame *frame)
{
    // Card numbers are capped at cards::CardNumberLength and take code characters; the ID number
    // takes 18.
    txtKh_ = box(QStringLiteral("txtKh"), frame, cards::CardNumberLength, helpers::KeyFilter::Code);
    txtFfrq_ = dateBox(QStringLiteral("txtFfrq"), frame);
    txtYxq_ = dateBox(QStringLiteral("txtYxq"), frame);
    txtXm_ = box(QStringLiteral("txtXm"), frame);
    txtSfz_ = box(QStringLiteral("txtSfz"), frame, 18, helpers::KeyFilter::Code);
    txtDz_ = box(QStringLiteral("txtDz"), frame);
    txtLxfs_ = box(QStringLiteral("txtLxfs"), frame);
    chk储值_ = named<QCheckBox>(QStringLiteral("chk储值"), QStringLiteral("储值"), frame);
    chk积分_ = named<QCheckBox>(QStringLiteral("chk积分"), QStringLiteral("积分"), frame);
    chk优惠_ = named<QCheckBox>(QStringLiteral("chk优惠"), QStringLiteral("优惠"), frame);
    cboYhjb_ = levelBox(QStringLiteral("cboYhjb"), frame);
    txtBz_ = box(QStringLiteral("txtBz"), frame);

    auto *layout = new QGridLayout(frame);
    grid(layout, frame, 3,
         {{"卡    号", txtKh_}, {"发放日期", txtFfrq_}, {"有 效 期", txtYxq_}, {"姓    名", txtXm_}, {"身 份 证", txtSfz_},
          {"地    址", txtDz_}, {"联系方式", txtLxfs_}, {nullptr, chk储值_}, {nullptr, chk积分_}, {nullptr, chk优惠_},
          {"优惠级别", cboYhjb_}, {"备    注", txtBz_}});
    // Save and cancel are placed under the boxes. Row 4 follows the four rows that grid fills with
    // its twelve pairs at three a row.
    cmd_[2]->setParent(frame);
    cmd_[3]->setParent(frame);
    layout->addLayout(forms::buttonRow({cmd_[2], cmd_[3]}), 4, 0, 1, 6);
    return frame;
}

QFrame *Yktgl::buildMergeFrame()
{
    auto *frame = named<QFrame>(QStringLiteral("fraHbk"), this);
    frame->setFrameShape(QFrame::StyledPanel);
    txtYbm_ = box(QStringLiteral("txtYbm"), frame, cards::CardNumberLength, helpers::KeyFilter::Code);
    txtXbm_ = box(QStringLiteral("txtXbm"), frame, cards::CardNumberLength, helpers::KeyFilter::Code);
    auto *layout = new QGridLayout(frame);
    grid(layout, frame, 2, {{"原卡卡号", txtYbm_}, {"新卡卡号", txtXbm_}});
    // The confirm and cancel buttons are moved into the frame under the two numbers.
    cmd_[7]->setParent(frame);
    cmd_[8]->setParent(frame);
    layout->addLayout(forms::buttonRow({cmd_[7], cmd_[8]}), 1, 0, 1, 4);
    (new helpers::EnterChain(frame))->add(txtYbm_).add(txtXbm_).finishOn(cmd_[7]);
    return frame;
}

QFrame *Yktgl::buildBatchFrame()
{
    auto *frame = named<QFrame>(QStringLiteral("fraPl"), this);
    frame->setFrameShape(QFrame::StyledPanel);
    // The start number takes digits only, because the batch counts up from it; the count takes at
    // most 5 characters.
    txtQskh_ = box(QStringLiteral("txtQskh"), frame, cards::CardNumberLength, helpers::KeyFilter::Digits);
    txtKsl_ = box(QStringLiteral("txtKsl"), frame, 5, helpers::KeyFilter::Numeric);
    txtPlffrq_ = dateBox(QStringLiteral("txtPlffrq"), frame);
    txtPlyxq_ = dateBox(QStringLiteral("txtPlyxq"), frame);
    chkPl储值_ = named<QCheckBox>(QStringLiteral("chkPl储值"), QStringLiteral("储值"), frame);
    chkPl积分_ = named<QCheckBox>(QStringLiteral("chkPl积分"), QStringLiteral("积分"), frame);
    chkPl优惠_ = named<QCheckBox>(QStringLiteral("chkPl优惠"), QStringLiteral("优惠"), frame);
    cboPl优惠_ = levelBox(QStringLiteral("cboPl优惠"), frame);
    auto *layout = new QGridLayout(frame);
    grid(layout, frame, 3,
         {{"起始卡号", txtQskh_}, {"卡 数 量", txtKsl_}, {"发放日期", txtPlffrq_}, {"有 效 期", txtPlyxq_},
          {nullptr, chkPl储值_}, {nullptr, chkPl积分_}, {nullptr, chkPl优惠_}, {"优惠级别", cboPl优惠_}});
    // Eight pairs at three a row fill rows 0 to 2, so the note and the buttons share row 3, the
    // note in columns 0 to 3 and the buttons in columns 4 and 5.
    layout->addWidget(new QLabel(QStringLiteral("注：批量输入的卡号只能使用数字编码"), frame), 3, 0, 1, 4);
    cmd_[10]->setParent(frame);
    cmd_[11]->setParent(frame);
    layout->addLayout(forms::buttonRow({cmd_[10], cmd_[11]}), 3, 4, 1, 2);
    (new helpers::EnterChain(frame))
        ->add(txtQskh_)
        .add(txtKsl_)
        .add(txtPlffrq_)
        .add(txtPlyxq_)
        .add(chkPl储值_)
        .add(chkPl积分_)
        .add(chkPl优惠_)
        .add(cboPl优惠_)
        .finishOn(cmd_[10]);
    return frame;
}

void Yktgl::showFrame(QFrame *frame)
{
    // The entry frame is the editor's, shown while a card is added or changed (when the buttons that
    // open the other two are hidden).
    for (QFrame *f : {fraHbk_, fraPl_})
        f->setVisible(f == frame);
}

QString Yktgl::currentCard() const
{
    // Empty when no row is current, as in an empty list.
    return list_->hasCurrentRow() ? list_->recordset().value(CardNumber).toString() : QString();
}

void Yktgl::refuse(const QString &message, QWidget *focus) { editor_->refuse(message, focus); }

void Yktgl::reread(const QString &card)
{
    db::Recordset &rs = list_->recordset();
    // The position is kept across the requery so that a card that is gone leaves the list at the
    // same place, clamped to the last row: position 7 in a list that now has 5 rows goes to row 4.
    const int position = rs.absolutePosition();
    rs.requery();
    if (!card.isEmpty() && rs.findFirst(QStringLiteral("卡号 = ?"), {card})) {
        // found: the list stands on it
    } else if (rs.recordCount() > 0) {
        rs.setAbsolutePosition(std::clamp(position, 0, rs.recordCount() - 1));
    }
    list_->refresh();
    editor_->start(); // the buttons by the rows there are now
}

void Yktgl::voidCard()
{
    // Nothing happens while a card is being added or changed, or when there is no row.
    if (editor_->editing() || !list_->hasCurrentRow())
        return;
    const QString card = currentCard();
    const QString title = ui::boxTitle(windowTitle());
    const auto finish = [this] { list_->grid()->setFocus(); };
    try {
        // The balances as they are now: a till may have booked on the card since the list was read.
        for (;;) {
            const std::optional<cards::Balances> balances = cards::cardBalances(list_->database(), card);
            // No balances means the card is already gone; the list is reread and nothing is said.
            if (!balances) {
                reread();
                return finish();
            }
            // Any stored value above zero forbids the void, while points only need a confirmation.
            if (balances->storedValue > db::Currency()) {
                ui::message(this, QStringLiteral("此卡尚有储值余额，不能作废！"), title, ui::Buttons::Ok, ui::Icon::Information);
                return finish();
            }
            const bool points = balances->points > db::Currency();
            // Both questions come before anything is deleted: any No leaves the card whole.
            if (points
                && ui::message(this, QStringLiteral("此卡尚有积分余额，请确认是否作废？"), title, ui::Buttons::YesNo,
                               ui::Icon::Question, ui::Button::No) != ui::Button::Yes)
                return finish();
            if (ui::message(this, QStringLiteral("确认要作废当前卡信息吗?"), title, ui::Buttons::YesNo, ui::Icon::Question,
                            ui::Button::No) != ui::Button::Yes)
                return finish();
            // points tells the ledger whether the void was confirmed with a points balance.
            // PointsLeft sends the loop back to ask again, StoredValueLeft refuses, and any other
            // outcome rereads the list.
            const cards::VoidOutcome outcome = cards::voidCard(list_->database(), card, points, logOnConnection);
            if (outcome == cards::VoidOutcome::PointsLeft)
                continue; // points came meanwhile: asked again
            if (outcome == cards::VoidOutcome::StoredValueLeft) {
                ui::message(this, QStringLiteral("此卡尚有储值余额，不能作废！"), title, ui::Buttons::Ok, ui::Icon::Information);
                return finish();
            }
            reread();
            return finish();
        }
    } catch (const db::Error &e) {
        editor_->showError(e);
    }
    // Reached only after a database error; every other path returns through finish itself.
    finish();
}

void Yktgl::quickSearch()
{
    const std::optional<QString> answer = ui::inputBox(this, QStringLiteral("请输入一卡通卡号："), QStringLiteral("一卡通查询"));
    // The number is looked for as typed: a bound value, whatever characters it holds.
    if (answer && !answer->trimmed().isEmpty()) {
        try {
            list_->recordset().findFirst(QStringLiteral("卡号 = ?"), {answer->trimmed()});
        } catch (const db::Error &e) {
            editor_->showError(e);
        }
    }
    list_->grid()->setFocus();
}

void Yktgl::openMerge()
{
    if (!list_->hasCurrentRow())
        return;
    // The merge frame opens with the current card as the old card, and the user may type another.
    txtYbm_->setText(currentCard());
    txtXbm_->clear();
    showFrame(fraHbk_);
    txtYbm_->setFocus();
    txtYbm_->selectAll();
}

void Yktgl::merge()
{
    // The checks run in order, each refusing with focus on its box: both numbers filled, different
    // regardless of letter case, both cards present, then the merge itself, whose false is
    // reported as a wrong old number.
    const QString oldCard = txtYbm_->text(), newCard = txtXbm_->text();
    try {
        db::Database &mis = list_->database();
        if (oldCard.isEmpty())
            return refuse(QStringLiteral("请输入原卡卡号！"), txtYbm_);
        if (newCard.isEmpty())
            return refuse(QStringLiteral("请输入新卡卡号！"), txtXbm_);
        if (oldCard.compare(newCard, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("原卡卡号与新卡卡号输入相同！"), txtXbm_);
        if (!cards::cardBalances(mis, oldCard))
            return refuse(QStringLiteral("原卡卡号输入错误！"), txtYbm_);
        if (!cards::cardBalances(mis, newCard))
            return refuse(QStringLiteral("新卡卡号输入错误！"), txtXbm_);
        if (!cards::mergeCards(mis, oldCard, newCard))
            return refuse(QStringLiteral("原卡卡号输入错误！"), txtYbm_);
        showFrame(nullptr);
        // The frame closes and the list stands on the new card.
        reread(newCard);
    } catch (const db::Error &e) {
        editor_->showError(e);
        // After a database error the frame stays open with its numbers, ready for another try.
        return;
    }
    list_->grid()->setFocus();
}

void Yktgl::openBatch()
{
    // Dates, flags and the level keep what the last batch used; only the start number and the
    // count are cleared.
    txtQskh_->clear();
    txtKsl_->clear();
    showFrame(fraPl_);
    txtQskh_->setFocus();
}

void Yktgl::issueBatch()
{
    // The checks follow the same order as those of 保存, with both dates rewritten first.
    forms::rewriteDate(txtPlffrq_);
    forms::rewriteDate(txtPlyxq_);
    if (txtQskh_->text().isEmpty())
        return refuse(QStringLiteral("请输入卡号！"), txtQskh_);
    if (txtPlffrq_->text().isEmpty())
        return refuse(QStringLiteral("请输入发放日期！"), txtPlffrq_);
    if (txtPlyxq_->text().isEmpty())
        return refuse(QStringLiteral("请输入有效使用日期！"), txtPlyxq_);
    if (!(txtPlyxq_->text() > txtPlffrq_->text()))
        return refuse(QStringLiteral("使用有效日期不能早于发放日期！"), txtPlyxq_);
    const double count = text::leadingNumber(txtKsl_->text());
    if (count < 1 || count > cards::MaxBatch)
        return refuse(QStringLiteral("批量输入数量有误！\r\n\r\n每次数量输入范围[1-30000]"), txtKsl_);
    // A discount card carries its level, as a card added alone does.
    if (chkPl优惠_->isChecked() && cboPl优惠_->currentIndex() < 0)
        return refuse(QStringLiteral("请选择优惠级别！"), cboPl优惠_);
    // No list comes back when the numbers would pass the length the message names; the user then
    // changes the start or the count.
    const std::optional<QStringList> numbers = cards::batchNumbers(txtQskh_->text(), count);
    if (!numbers)
        return refuse(QStringLiteral("批量卡号超出13位！\r\n\r\n请修改起始卡号或卡数量"), txtQskh_);

    // The level is stored as for a single card: its 1-based position when 优惠 is ticked, empty
    // otherwise.
    const cards::CardIssue issue{txtPlffrq_->text(), txtPlyxq_->text(), chkPl储值_->isChecked(), chkPl积分_->isChecked(),
                                 chkPl优惠_->isChecked(),
                                 chkPl优惠_->isChecked() ? QString::number(cboPl优惠_->currentIndex() + 1) : QString()};
    try {
        // Thousands of passwords take seconds to hash.
        const ui::WaitCursor busy;
        cards::issueBatch(list_->database(), *numbers, issue);
    } catch (const db::Error &e) {
        editor_->showError(e);
        return;
    } catch (const std::runtime_error &) {
        // Numbered as every other failure is: its own number when it has one, 0 when not.
        const failures::Detail failure = failures::describe(std::current_exception());
        editor_->showError(db::Error(failure.number, failure.description));
        return;
    }
    // After a batch the list is reread and moved to its last row, which is the highest number in
    // 卡号 order.
    showFrame(nullptr);
    reread();
    list_->recordset().moveLast();
    list_->grid()->setFocus();
}

void Yktgl::clearPassword()
{
    if (!list_->hasCurrentRow())
        return;
    if (ui::message(this, QStringLiteral("确认要清除当前卡的密码吗?"), ui::boxTitle(windowTitle()), ui::Buttons::YesNo,
                    ui::Icon::Question, ui::Button::No) == ui::Button::Yes) {
        try {
            // On false the list is reread. On true it is left as it is, since the password is not
            // one of the grid's columns.
            if (!cards::clearCardPassword(list_->database(), currentCard(), logOnConnection))
                reread();
        } catch (const db::Error &e) {
            editor_->showError(e);
        }
    }
    list_->grid()->setFocus();
}
