/*
 * Drives a maintenance form's browse, add, modify and view states over its DataGrid. The buttons
 * call add, modify, save, cancel, voidRow and closeView. After each change of mode_ or viewing_,
 * applyState works out which buttons show, whether the frame shows and is enabled, and whether the
 * grid is enabled. save takes a bookmark, runs the checks, and calls write, which stores the
 * fields through a RecordEdit (inside a transaction when onWritten_ is set). It then writes the
 * log line, calls onStored_ and returns to browsing. Forms customise it through the hooks and
 * flags it reads (onAdd_, onWrite_, onWritten_, voidGuard_, clearsAfterSave_ and the rest).
 */
#include "management/forms/RecordEditor.h"

#include "management/records/WriteLog.h"
#include "management/forms/DataGrid.h"
#include "platform/db/RecordEdit.h"
#include "platform/db/RecordsetModel.h"
#include "platform/text/Number.h"
#include "shared/EnterChain.h"
#include "shared/TextWidth.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace forms {

// ---- RecordEditor

RecordEditor::RecordEditor(const Controls &controls, QWidget *form)
    : QObject(form), c_(controls), form_(form), chain_(new helpers::EnterChain(this)), fields_(chain_), checks_(form)
{
    // Enter belongs to the chain: no button fires by itself because it is the dialog's default.
    for (QAbstractButton *b : {c_.add, c_.modify, c_.save, c_.cancel, c_.remove, c_.view})
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setAutoDefault(false);
    // 增加, 修改, 作废 and the view button are optional; 保存 and 取消 are always connected, so they must be
    // given.
    if (c_.add)
        connect(c_.add, &QAbstractButton::clicked, this, &RecordEditor::add);
    if (c_.modify)
        connect(c_.modify, &QAbstractButton::clicked, this, &RecordEditor::modify);
    connect(c_.save, &QAbstractButton::clicked, this, &RecordEditor::save);
    connect(c_.cancel, &QAbstractButton::clicked, this, &RecordEditor::cancel);
    if (c_.remove)
        connect(c_.remove, &QAbstractButton::clicked, this, &RecordEditor::voidRow);
    if (c_.view)
        connect(c_.view, &QAbstractButton::clicked, this, &RecordEditor::closeView);
    // Only while browsing: while a save is checked and written the recordset moves, and the boxes
    // must keep what was typed.
    connect(c_.list->model(), &db::RecordsetModel::currentRowChanged, this, [this](int row) {
        if (showsRow_ && mode_ == Mode::Browse && row >= 0)
            showCurrentRow();
    });
}

RecordEditor::~RecordEditor() = default;

EditField &RecordEditor::addField(QWidget *box, const QString &column, EditField::Kind kind)
{
    return fields_.add(box, column, kind);
}

EditField &RecordEditor::text(QLineEdit *box, const QString &column) { return addField(box, column, EditField::Kind::Text); }

EditField &RecordEditor::text(QPlainTextEdit *box, const QString &column)
{
    return addField(box, column, EditField::Kind::Text);
}

EditField &RecordEditor::number(QLineEdit *box, const QString &column)
{
    return addField(box, column, EditField::Kind::Number);
}

EditField &RecordEditor::yesNo(QComboBox *box, const QString &column)
{
    return addField(box, column, EditField::Kind::YesNo);
}

EditField &RecordEditor::position(QComboBox *box, const QString &column)
{
    return addField(box, column, EditField::Kind::Position);
}

EditField &RecordEditor::prefix(QComboBox *box, const QString &column, int characters)
{
    // The combo box stores only the first `characters` characters of its text.
    return addField(box, column, EditField::Kind::Prefix).firstChars(characters);
}

EditField &RecordEditor::check(QCheckBox *box, const QString &column)
{
    return addField(box, column, EditField::Kind::Check);
}

void RecordEditor::setCodeField(EditField &field) { fields_.setCodeField(field); }

EditField *RecordEditor::field(const QString &column) { return fields_.field(column); }

void RecordEditor::addCheck(std::function<bool()> passes, const QString &message, QWidget *focus, const QString &title,
                            std::optional<ui::Icon> icon)
{
    checks_.add(std::move(passes), message, focus, title, icon);
}

void RecordEditor::addDuplicateCheck(const QString &message)
{
    // The code field must be set before this call, since its box, read now, is where a refusal
    // after a duplicate-key error puts the focus.
    duplicate_ = Checks::Check{{}, message, fields_.codeField() ? fields_.codeField()->box() : nullptr, {}, {}};
    checks_.add([this] { return duplicateFree(); }, message, duplicate_->focus);
}

void RecordEditor::setLogTexts(const QString &saved, const QString &voided, const QString &nameColumn)
{
    savedText_ = saved;
    voidedText_ = voided;
    nameColumn_ = nameColumn;
    // With saved "商品[" the log text of an add reads "增加商品[" + code + "][" + name + "]", built from
    // logName at save time.
    saveLog_ = [this] { return modeWord_ + logName(savedText_); };
}

void RecordEditor::addRowButton(QAbstractButton *button)
{
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setAutoDefault(false);
    rowButtons_.append(button);
}

void RecordEditor::start()
{
    // The chain is finished on 保存 only once; calling start again leaves it as it is.
    if (!chainFinished_) {
        chain_->finishOn(c_.save);
        chainFinished_ = true;
    }
    mode_ = Mode::Browse;
    viewing_ = false;
    applyState();
    // start shows the current row only when the form shows rows in its boxes (showsRow_).
    if (showsRow_ && c_.list->hasCurrentRow())
        showCurrentRow();
}

void RecordEditor::applyState()
{
    const bool editing = mode_ != Mode::Browse;
    const bool rows = !c_.list->isEmpty();
    if (c_.add)
        c_.add->setVisible(!editing);
    // 修改, 作废 and every row button need a row; 增加 is shown whenever browsing.
    if (c_.modify)
        c_.modify->setVisible(!editing && rows);
    if (c_.remove)
        c_.remove->setVisible(!editing && rows);
    for (const QPointer<QAbstractButton> &b : rowButtons_)
        if (b)
            b->setVisible(!editing && rows);
    c_.save->setVisible(editing);
    c_.cancel->setVisible(editing);
    if (c_.view)
        c_.view->setVisible(viewing_);
    // While browsing, a form with FrameWhileBrowsing::Disabled keeps its frame visible but greyed;
    // any other form hides it.
    if (editing || viewing_ || frameWhileBrowsing_ == FrameWhileBrowsing::Disabled) {
        c_.frame->show();
        c_.frame->setEnabled(editing || viewing_);
    } else {
        c_.frame->hide();
    }
    // The grid is locked while editing or viewing, so the current row cannot change under the
    // boxes.
    c_.list->grid()->setEnabled(!editing && !viewing_);
}

void RecordEditor::enter(Mode mode)
{
    mode_ = mode;
    viewing_ = false;
    // The mode word starts the save log's text.
    modeWord_ = mode == Mode::Add ? QStringLiteral("增加") : QStringLiteral("修改");
    applyState();
    emit modeChanged(mode_);
}

void RecordEditor::leave()
{
    mode_ = Mode::Browse;
    applyState();
    c_.list->grid()->setFocus();
    emit modeChanged(mode_);
}

void RecordEditor::focusFirstBox()
{
    // The form may name a box for each mode; a box that is missing, disabled or hidden falls back
    // to the first field's box.
    QWidget *box = focusOnEdit_ ? focusOnEdit_(mode_) : nullptr;
    if (!box || !box->isEnabled() || !box->isVisibleTo(form_))
        box = fields_.firstBox(form_);
    if (!box)
        return;
    box->setFocus(Qt::TabFocusReason);
    // Also when the window is not active yet and the box gets its focus event later.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
}

void RecordEditor::clearBoxes() { fields_.clear(); }

void RecordEditor::showCurrentRow()
{
    if (c_.list->hasCurrentRow())
        fields_.show(c_.list->recordset());
}

void RecordEditor::add()
{
    if (editing())
        return;
    enter(Mode::Add);
    // With addKeepsBoxes_, the last values stay in the boxes as a start for the new row.
    if (!addKeepsBoxes_)
        clearBoxes();
    if (onAdd_)
        onAdd_();
    focusFirstBox();
}

void RecordEditor::modify()
{
    if (editing() || !c_.list->hasCurrentRow())
        return;
    enter(Mode::Modify);
    showCurrentRow();
    focusFirstBox();
}

void RecordEditor::cancel()
{
    if (!editing())
        return;
    leave();
    if (clearsAfterCancel_)
        clearBoxes();
    else if (showsRow_)
        c_.list->hasCurrentRow() ? showCurrentRow() : clearBoxes();
}

void RecordEditor::view()
{
    // Viewing needs a view button and a row, and never starts while editing.
    if (editing() || !c_.view || !c_.list->hasCurrentRow())
        return;
    viewing_ = true;
    applyState();
    showCurrentRow();
    c_.view->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::closeView()
{
    if (!viewing_)
        return;
    viewing_ = false;
    applyState();
    c_.list->grid()->setFocus();
}

void RecordEditor::refuse(const QString &message, QWidget *focus, const QString &title, std::optional<ui::Icon> icon)
{
    checks_.refuse(message, focus, title, icon);
}

void RecordEditor::showError(const db::Error &error) { checks_.showError(error); }

bool RecordEditor::duplicateFree()
{
    db::Recordset &rs = c_.list->recordset();
    // Only a modify with a remembered row counts as changing an existing row.
    const bool changing = mode_ == Mode::Modify && remembered_;
    const EditField *code = fields_.codeField();
    if (!holdsCode(rs, code->column(), code->value(), changing)) {
        // On a pass the list goes back to the remembered row, ready for write.
        c_.list->returnTo(remembered_);
        return true;
    }
    // While adding, the list shows the row that holds the code; while changing, the row changed.
    if (mode_ == Mode::Modify)
        c_.list->returnTo(remembered_);
    // The flag tells save that the list has already been placed for the refusal.
    duplicateRefused_ = true;
    return false;
}

void RecordEditor::save()
{
    if (!editing())
        return;
    db::Recordset &rs = c_.list->recordset();
    // The bookmark is taken before any check, since checks may move the recordset and write must
    // return to this row.
    remembered_.reset();
    if (c_.list->hasCurrentRow())
        remembered_ = rs.bookmark();
    // Cleared on each save, so a refusal from an earlier save does not stop the list going back.
    duplicateRefused_ = false;
    try {
        if (const Checks::Check *failed = checks_.firstFailing()) {
            // The duplicate test has left the list where its refusal shows it.
            if (!duplicateRefused_)
                c_.list->returnTo(remembered_);
            checks_.refuse(*failed);
            return;
        }
    } catch (const db::Error &e) {
        c_.list->returnTo(remembered_);
        showError(e);
        return;
    }
    if (!write(remembered_))
        return;
    // Kept before leave() sets the mode back to Browse, for onStored_ and rowSaved.
    const Mode saved = mode_;
    try {
        if (saveLog_) {
            const QString text = saveLog_();
            // An empty text writes no log line.
            if (!text.isEmpty())
                WriteLog(text);
        }
    } catch (const db::Error &e) {
        showError(e); // the row is stored; the log row could not be written
    }
    // After the log row, which carries the business date under which the change was made.
    if (onStored_)
        onStored_(saved);
    leave();
    if (clearsAfterSave_)
        clearBoxes();
    emit rowSaved(saved);
}

bool RecordEditor::write(std::optional<db::Recordset::Bookmark> remembered)
{
    db::Recordset &rs = c_.list->recordset();
    bool rowWritten = false;
    try {
        // A modify edits the row at the bookmark, so the recordset must stand on it.
        c_.list->returnTo(remembered);
        // The rows that change with this one commit or roll back together with it.
        std::optional<db::Transaction> together;
        // The transaction exists only when related rows are written after this one.
        if (onWritten_)
            together.emplace(c_.list->database());
        {
            // Cancelled unless stored: a refused write leaves nothing half-written in the list.
            db::RecordEdit change(rs, mode_ == Mode::Add ? db::RecordEdit::AddNew : db::RecordEdit::Edit);
            fields_.store(rs);
            if (onWrite_)
                onWrite_(rs, mode_);
            change.update();
            rowWritten = true;
        }
        // The related rows are written after the row is updated, then all commit together.
        if (together) {
            onWritten_(c_.list->database(), mode_);
            together->commit();
        }
        // The new row stands at the end of the list until the form is opened again.
        if (mode_ == Mode::Add)
            rs.moveLast();
        return true;
    } catch (const db::Error &e) {
        // Only an added row that was written and then rolled back leaves a row in the list that is
        // not stored, so only then is the list read again.
        if (rowWritten && onWritten_ && mode_ == Mode::Add) {
            // Rolled back: the list reads its rows again, so it shows no row that is not stored.
            try {
                rs.requery();
                c_.list->refresh();
            } catch (const db::Error &) {
                // The list keeps what it showed; the message below tells of the failure.
            }
        }
        c_.list->returnTo(remembered);
        // A duplicate key is refused with the duplicate check's message when duplicateOnKeyError_
        // is set, otherwise with keyMessage_ when the form set one; any other error shows the
        // database message.
        if (duplicateOnKeyError_ && duplicate_ && e.number() == db::jet::DuplicateKey) {
            checks_.refuse(*duplicate_);
            return false;
        }
        if (!keyMessage_.isEmpty() && e.number() == db::jet::DuplicateKey) {
            refuse(keyMessage_, keyFocus_);
            return false;
        }
        showError(e);
        return false;
    }
}

QString RecordEditor::logName(const QString &prefix) const
{
    const db::Recordset &rs = c_.list->recordset();
    // With prefix "删除[", code 001 and name 米, the text is "删除[001][米]", read from the current row.
    return prefix + rs.value(fields_.codeField()->column()).toString() + QStringLiteral("][") + rs.value(nameColumn_).toString()
         + QStringLiteral("]");
}

void RecordEditor::voidRow()
{
    if (editing() || !c_.list->hasCurrentRow())
        return;
    // The view closes first: the question and the list's focus afterwards concern the browsing form.
    closeView();
    QTableView *grid = c_.list->grid();
    // The question defaults to No, and any answer but Yes keeps the row.
    if (!voidQuestion_.isEmpty()
        && ui::message(form_, voidQuestion_, checks_.title(), ui::Buttons::YesNo, ui::Icon::Question, ui::Button::No) != ui::Button::Yes) {
        if (focusesListAfterVoid_)
            grid->setFocus();
        return;
    }
    // A guard that returns false ends the void silently; it shows its own message.
    if (voidGuard_ && !voidGuard_())
        return;
    db::Recordset &rs = c_.list->recordset();
    try {
        // The text is built before the delete, while the row's values can still be read.
        const QString text = voidLog_ ? voidLog_() : logName(voidedText_);
        rs.remove();
        // Logged once the row is gone: a refused delete leaves no line of a void that never was.
        try {
            WriteLog(text);
        } catch (const db::Error &e) {
            showError(e);
        }
        // After a delete the next row becomes current; deleting the last of five rows steps past
        // the end, so the new last row is taken.
        rs.moveNext();
        if (rs.eof() && rs.recordCount() > 0)
            rs.moveLast();
    } catch (const db::Error &e) {
        showError(e);
    }
    // applyState hides 修改 and 作废 when the delete left the list empty.
    applyState();
    if (focusesListAfterVoid_)
        grid->setFocus();
    emit rowVoided();
}

} // namespace forms
