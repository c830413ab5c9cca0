/*
 * Runs the entry of detail rows for the master row currently loaded. load() opens the grid's
 * dynaset on that master's rows, and the add, change and void buttons drive the work from there.
 * enter() marks the list as busy, runs the checks in passes() with the current row's bookmark
 * remembered, then write() stores the boxes in an added or edited row inside a RecordEdit. Any
 * refusal puts the grid back on the remembered row and shows its message or error through Checks.
 * Log lines are written only after the database work has succeeded.
 */
#include "management/forms/EntryList.h"

#include "management/forms/DataGrid.h"
#include "management/records/WriteLog.h"
#include "platform/db/Error.h"
#include "platform/db/RecordEdit.h"
#include "platform/db/RecordsetModel.h"
#include "shared/EnterChain.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace forms {

EntryList::EntryList(const Controls &controls, QWidget *form)
    : QObject(form), c_(controls), form_(form), checks_(form), chain_(new helpers::EnterChain(this)), fields_(chain_)
{
    // Enter belongs to the chain: no button fires by itself because it is the dialog's default.
    for (QAbstractButton *b : {c_.add, c_.remove, c_.change}) {
        if (!b)
            continue;
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setAutoDefault(false);
        b->hide(); // until a master row is shown
    }
    // Controls::list and Controls::add must be set; remove and change may be nullptr.
    connect(c_.add, &QAbstractButton::clicked, this, &EntryList::add);
    if (c_.remove)
        connect(c_.remove, &QAbstractButton::clicked, this, &EntryList::voidRow);
    if (c_.change)
        connect(c_.change, &QAbstractButton::clicked, this, &EntryList::change);
    // Negative rows are ignored.
    connect(c_.list->model(), &db::RecordsetModel::currentRowChanged, this, [this](int row) {
        // The searches and the write of an entry move the list as well: the boxes keep what was typed.
        if (showsRow_ && row >= 0 && !entering_)
            showCurrentRow();
    });
}

EntryList::~EntryList() = default;

void EntryList::setRows(const QString &table, const QStringList &ownerColumns, const QString &orderBy)
{
    table_ = table;
    owners_ = ownerColumns;
    orderBy_ = orderBy;
}

EditField &EntryList::text(QLineEdit *box, const QString &column)
{
    return fields_.add(box, column, EditField::Kind::Text);
}

EditField &EntryList::number(QLineEdit *box, const QString &column)
{
    return fields_.add(box, column, EditField::Kind::Number);
}

void EntryList::setCodeField(EditField &field) { fields_.setCodeField(field); }

void EntryList::addDuplicateCheck(const QString &message)
{
    // The same check is reused by write(), giving the same message and focus when the table itself
    // refuses a taken key; call this after the code field is added.
    duplicate_ = Checks::Check{{}, message, fields_.codeField() ? fields_.codeField()->box() : nullptr, {}, {}};
    checks_.add(
        [this] {
            db::Recordset &rows = c_.list->recordset();
            // The test may move the list; on a change it is stood back on the row being changed,
            // and duplicateRefused_ stops passes() from moving it again.
            const bool changing = checking_ == Mode::Change && remembered_;
            const EditField *code = fields_.codeField();
            if (!holdsCode(rows, code->column(), code->value(), changing))
                return true;
            // While adding, the list shows the row that holds the code; while changing, the row
            // being changed.
            if (changing)
                c_.list->returnTo(remembered_);
            duplicateRefused_ = true;
            return false;
        },
        message, duplicate_->focus);
}

void EntryList::load(const db::Params &key)
{
    // The chain's end is set at the first load, after the form has added all its boxes.
    if (!chainFinished_) {
        chain_->finishOn(c_.add);
        chainFinished_ = true;
    }
    QStringList where;
    for (const QString &column : owners_)
        where << column + QStringLiteral(" = ?");
    // With owners {a, b}, table t and orderBy "n", the query is "select * from t where a = ? and b
    // = ? order by n", and key fills the ?s in order.
    QString sql = QStringLiteral("select * from %1 where %2").arg(table_, where.join(QStringLiteral(" and ")));
    if (!orderBy_.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy_;
    c_.list->open(sql, key);
    // The key and the buttons change only after open() succeeds, so a db::Error leaves the
    // previous master's key and hasMaster_ as they were.
    key_ = key;
    hasMaster_ = true;
    c_.add->show();
    if (c_.change)
        c_.change->show();
    if (c_.remove)
        c_.remove->setVisible(!voidOnlyWithRows_ || !c_.list->isEmpty());
    if (showsRow_)
        showCurrentRow();
}

void EntryList::clear()
{
    c_.list->close();
    key_.clear();
    hasMaster_ = false;
    for (QAbstractButton *b : {c_.add, c_.remove, c_.change})
        if (b)
            b->hide();
}

void EntryList::clearBoxes() { fields_.clear(); }

void EntryList::showCurrentRow()
{
    if (c_.list->hasCurrentRow())
        fields_.show(c_.list->recordset());
}

bool EntryList::passes(Mode mode)
{
    checking_ = mode;
    duplicateRefused_ = false;
    // The bookmark is taken before any check runs, because checks such as the duplicate test can
    // move the list.
    remembered_.reset();
    if (c_.list->hasCurrentRow())
        remembered_ = c_.list->recordset().bookmark();
    try {
        if (const Checks::Check *failed = checks_.firstFailing()) {
            // The duplicate test has already placed the list where its refusal should show; any
            // other failure puts the list back.
            if (!duplicateRefused_)
                c_.list->returnTo(remembered_);
            checks_.refuse(*failed);
            return false;
        }
    } catch (const db::Error &e) {
        c_.list->returnTo(remembered_);
        checks_.showError(e);
        return false;
    }
    return true;
}

bool EntryList::write(Mode mode)
{
    db::Recordset &rs = c_.list->recordset();
    try {
        // The checks may have moved the list, so a change first returns to the row it is meant to
        // edit.
        if (mode == Mode::Change)
            c_.list->returnTo(remembered_);
        {
            // Cancelled unless stored: a refused write leaves nothing half-written in the list.
            db::RecordEdit row(rs, mode == Mode::Add ? db::RecordEdit::AddNew : db::RecordEdit::Edit);
            if (mode == Mode::Add)
                for (qsizetype i = 0; i < owners_.size() && std::size_t(i) < key_.size(); ++i)
                    rs.setValue(owners_[i], key_[std::size_t(i)]);
            fields_.store(rs);
            if (onWrite_)
                onWrite_(rs, mode);
            row.update();
        }
        // A new row stands at the end of the list until the master is shown again.
        if (mode == Mode::Add)
            rs.moveLast();
    } catch (const db::Error &e) {
        c_.list->returnTo(remembered_);
        // A taken key found by the table gets the duplicate refusal only when a duplicate check
        // was added; otherwise it is shown as an error.
        if (duplicate_ && e.number() == db::jet::DuplicateKey)
            checks_.refuse(*duplicate_);
        else
            checks_.showError(e);
        return false;
    }
    // Logging runs outside the try, so a logging failure never turns a written row into a refusal.
    if (saveLog_)
        log(saveLog_(mode));
    return true;
}

void EntryList::log(const QString &text)
{
    if (text.isEmpty())
        return;
    try {
        WriteLog(text);
    } catch (const db::Error &e) {
        checks_.showError(e); // the row is written; its log row could not be
    }
}

bool EntryList::enter(Mode mode)
{
    // entering_ is restored on every exit, exceptions included; while it is set, the grid's row
    // moves during the entry do not refill the boxes.
    const QScopedValueRollback<bool> entering(entering_, true);
    return passes(mode) && write(mode);
}

void EntryList::add()
{
    if (!hasMaster_ || !enter(Mode::Add))
        return;
    clearBoxes();
    // After an add, the void button shows even under voidOnlyWithRows, because the master now has
    // a row.
    if (c_.remove)
        c_.remove->show();
    if (QWidget *box = fields_.firstBox(form_))
        box->setFocus(Qt::OtherFocusReason);
    emit added();
}

void EntryList::change()
{
    if (!hasMaster_ || !c_.list->hasCurrentRow() || !enter(Mode::Change))
        return;
    emit changed();
}

void EntryList::voidRow()
{
    if (!c_.list->hasCurrentRow())
        return;
    // When a question is set, any answer but Yes keeps the row.
    if (!voidQuestion_.isEmpty()
        && ui::message(form_, voidQuestion_, checks_.title(), ui::Buttons::YesNo, ui::Icon::Question, ui::Button::No)
               != ui::Button::Yes)
        return;
    if (voidGuard_ && !voidGuard_())
        return;
    try {
        // The log text is read before the delete, while the row is still current.
        const QString text = voidLog_ ? voidLog_() : QString();
        c_.list->removeCurrentRow();
        // Logged once the row is gone: a refused delete leaves no line of a void that never was.
        log(text);
    } catch (const db::Error &e) {
        checks_.showError(e);
        return;
    }
    emit voided();
}

} // namespace forms
