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

// ---- EditField

EditField::EditField(QWidget *box, QString column, Kind kind)
    : box_(box), edit_(qobject_cast<QLineEdit *>(box)), combo_(qobject_cast<QComboBox *>(box)),
      lines_(qobject_cast<QPlainTextEdit *>(box)), check_(qobject_cast<QCheckBox *>(box)), column_(std::move(column)),
      kind_(kind)
{
}

QString EditField::boxText() const { return lines_ ? lines_->toPlainText() : edit_->text(); }

void EditField::setBoxText(const QString &text)
{
    if (lines_)
        lines_->setPlainText(text);
    else
        edit_->setText(text);
}

EditField &EditField::cutTo(int displayColumns)
{
    cut_ = displayColumns;
    return *this;
}

EditField &EditField::firstChars(int n)
{
    chars_ = n;
    return *this;
}

EditField &EditField::decimals(int n)
{
    decimals_ = n;
    return *this;
}

EditField &EditField::maxLength(int n)
{
    if (edit_)
        edit_->setMaxLength(n);
    return *this;
}

EditField &EditField::filter(helpers::KeyFilter::Kind kind)
{
    if (edit_)
        helpers::KeyFilter::install(edit_, kind);
    return *this;
}

EditField &EditField::onEnter(std::function<bool()> step)
{
    onEnter_ = std::move(step);
    return *this;
}

EditField &EditField::clearsTo(const QString &text)
{
    clearText_ = text;
    return *this;
}

EditField &EditField::notStored()
{
    stored_ = false;
    return *this;
}

EditField &EditField::shownBy(std::function<void(const db::Value &)> show)
{
    show_ = std::move(show);
    return *this;
}

EditField &EditField::storedAs(std::function<db::Value()> value)
{
    value_ = std::move(value);
    return *this;
}

db::Value EditField::value() const
{
    if (value_)
        return value_();
    switch (kind_) {
    case Kind::Text: {
        QString text = boxText();
        if (chars_ > 0)
            text = text.left(chars_);
        if (cut_ > 0)
            text = helpers::CutToWidth(text, cut_);
        return text;
    }
    case Kind::Number:
        return text::leadingNumber(edit_->text());
    case Kind::YesNo:
        return combo_->currentIndex() == 0;
    case Kind::Position:
        return QString::number(combo_->currentIndex() + 1);
    case Kind::Prefix:
        return combo_->currentText().left(chars_);
    case Kind::Check:
        return check_->isChecked();
    }
    return {};
}

void EditField::show(const db::Value &value)
{
    if (show_)
        return show_(value);
    switch (kind_) {
    case Kind::Text:
        setBoxText(value.toString());
        break;
    case Kind::Number:
        edit_->setText(value.isNull() ? QString()
                       : decimals_ >= 0 ? QString::number(value.toDouble(), 'f', decimals_)
                                        : value.toString());
        break;
    case Kind::YesNo:
        combo_->setCurrentIndex(value.toBool() ? 0 : 1);
        break;
    case Kind::Position: {
        // The entries are tried from the first; a value that matches none leaves the last one.
        const std::int64_t n = value.toInt();
        combo_->setCurrentIndex(n >= 1 && n <= combo_->count() ? int(n) - 1 : combo_->count() - 1);
        break;
    }
    case Kind::Prefix: {
        const QString code = value.toString();
        int found = combo_->count() - 1;
        for (int i = 0; i < combo_->count(); ++i)
            if (combo_->itemText(i).left(chars_) == code) {
                found = i;
                break;
            }
        combo_->setCurrentIndex(found);
        break;
    }
    case Kind::Check:
        check_->setChecked(value.toBool());
        break;
    }
    if (edit_)
        edit_->setModified(false);
}

void EditField::clear()
{
    if (edit_) {
        edit_->setText(clearText_);
        edit_->setModified(false);
    } else if (lines_) {
        lines_->setPlainText(clearText_);
    } else if (check_) {
        check_->setChecked(false);
    }
}

// ---- RecordEditor

QString maintenanceErrorText(const db::Error &error)
{
    return QStringLiteral("未知错误！\r\n\r\n错误信息") + error.detail();
}

RecordEditor::RecordEditor(const Controls &controls, QWidget *form)
    : QObject(form), c_(controls), form_(form), chain_(new helpers::EnterChain(this)), errorText_(maintenanceErrorText)
{
    // Enter belongs to the chain: no button fires by itself because it is the dialog's default.
    for (QAbstractButton *b : {c_.add, c_.modify, c_.save, c_.cancel, c_.remove, c_.view})
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setAutoDefault(false);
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
    connect(c_.list->model(), &db::RecordsetModel::currentRowChanged, this, [this](int row) {
        if (showsRow_ && mode_ == Mode::Browse && row >= 0)
            showCurrentRow();
    });
}

RecordEditor::~RecordEditor() = default;

EditField &RecordEditor::addField(QWidget *box, const QString &column, EditField::Kind kind)
{
    fields_.push_back(std::make_unique<EditField>(box, column, kind));
    EditField &f = *fields_.back();
    if (!codeField_)
        codeField_ = &f;
    // The step is looked up at each Enter, so a form may set it after adding the field.
    EditField *field = &f;
    chain_->add(box, [field] {
        const std::function<bool()> step = field->enterStep();
        return step ? step() : true;
    });
    return f;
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
    return addField(box, column, EditField::Kind::Prefix).firstChars(characters);
}

EditField &RecordEditor::check(QCheckBox *box, const QString &column)
{
    return addField(box, column, EditField::Kind::Check);
}

void RecordEditor::setCodeField(EditField &field) { codeField_ = &field; }

EditField *RecordEditor::field(const QString &column)
{
    for (const auto &f : fields_)
        if (f->column() == column)
            return f.get();
    return nullptr;
}

void RecordEditor::addCheck(std::function<bool()> passes, const QString &message, QWidget *focus, const QString &title,
                            std::optional<ui::Icon> icon)
{
    checks_.push_back({std::move(passes), message, focus, title, icon, false});
}

void RecordEditor::addDuplicateCheck(const QString &message)
{
    checks_.push_back({{}, message, codeField_ ? codeField_->box() : nullptr, {}, {}, true});
}

void RecordEditor::setLogTexts(const QString &saved, const QString &voided, const QString &nameColumn)
{
    savedText_ = saved;
    voidedText_ = voided;
    nameColumn_ = nameColumn;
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
    if (!chainFinished_) {
        chain_->finishOn(c_.save);
        chainFinished_ = true;
    }
    mode_ = Mode::Browse;
    viewing_ = false;
    applyState();
    if (showsRow_ && c_.list->hasCurrentRow())
        showCurrentRow();
}

QString RecordEditor::title() const { return boxTitle_.isEmpty() ? ui::boxTitle(form_->windowTitle()) : boxTitle_; }

void RecordEditor::applyState()
{
    const bool editing = mode_ != Mode::Browse;
    const bool rows = !c_.list->isEmpty();
    if (c_.add)
        c_.add->setVisible(!editing);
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
    if (editing || viewing_ || frameWhileBrowsing_ == FrameWhileBrowsing::Disabled) {
        c_.frame->show();
        c_.frame->setEnabled(editing || viewing_);
    } else {
        c_.frame->hide();
    }
    c_.list->grid()->setEnabled(!editing && !viewing_);
}

void RecordEditor::enter(Mode mode)
{
    mode_ = mode;
    viewing_ = false;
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
    QWidget *chosen = focusOnEdit_ ? focusOnEdit_(mode_) : nullptr;
    if (chosen && chosen->isEnabled() && chosen->isVisibleTo(form_)) {
        chosen->setFocus(Qt::TabFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(chosen))
            edit->selectAll();
        return;
    }
    for (const auto &f : fields_) {
        QWidget *box = f->box();
        if (box->isEnabled() && box->isVisibleTo(form_)) {
            box->setFocus(Qt::TabFocusReason);
            // Also when the window is not active yet and the box gets its focus event later.
            if (auto *edit = qobject_cast<QLineEdit *>(box))
                edit->selectAll();
            return;
        }
    }
}

void RecordEditor::clearBoxes()
{
    for (const auto &f : fields_)
        f->clear();
}

void RecordEditor::showCurrentRow()
{
    if (!c_.list->hasCurrentRow())
        return;
    const db::Recordset &rs = c_.list->recordset();
    for (const auto &f : fields_) {
        try {
            f->show(rs.value(f->column()));
        } catch (const db::Error &) {
            // A row another PC deleted meanwhile: the box keeps what it showed.
        }
    }
}

void RecordEditor::add()
{
    if (editing())
        return;
    enter(Mode::Add);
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
    if (!message.isEmpty())
        ui::message(form_, message, title.isEmpty() ? this->title() : title, ui::Buttons::Ok, icon.value_or(checkIcon_));
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(focus))
            lines->selectAll();
    }
}

void RecordEditor::showError(const db::Error &error)
{
    ui::message(form_, errorText_(error), title(), ui::Buttons::Ok, checkIcon_);
}

void RecordEditor::returnTo(std::optional<db::Recordset::Bookmark> remembered)
{
    if (!remembered)
        return;
    try {
        c_.list->recordset().setBookmark(*remembered);
    } catch (const db::Error &) {
        // The row is gone (another PC deleted it); the list stays where it is.
    }
}

bool RecordEditor::duplicateFree(const Check &check, std::optional<db::Recordset::Bookmark> remembered)
{
    db::Recordset &rs = c_.list->recordset();
    const db::Value code = codeField_->value();
    const QString criteria = codeField_->column() + QStringLiteral(" = ?");
    bool found = false;
    if (mode_ == Mode::Modify && remembered && rs.value(codeField_->column()).toString() == code.toString())
        found = rs.findNext(criteria, {code}); // the row's own code is no duplicate
    else
        found = rs.findFirst(criteria, {code});
    if (!found) {
        returnTo(remembered);
        return true;
    }
    // While adding, the list shows the row that holds the code; while changing, the row changed.
    if (mode_ == Mode::Modify)
        returnTo(remembered);
    refuse(check.message, check.focus, check.title, check.icon);
    return false;
}

void RecordEditor::save()
{
    if (!editing())
        return;
    db::Recordset &rs = c_.list->recordset();
    std::optional<db::Recordset::Bookmark> remembered;
    if (c_.list->hasCurrentRow())
        remembered = rs.bookmark();
    try {
        for (const Check &check : checks_) {
            if (check.duplicate) {
                if (!duplicateFree(check, remembered))
                    return;
            } else if (!check.passes()) {
                returnTo(remembered);
                refuse(check.message, check.focus, check.title, check.icon);
                return;
            }
        }
    } catch (const db::Error &e) {
        returnTo(remembered);
        showError(e);
        return;
    }
    if (!write(remembered))
        return;
    const Mode saved = mode_;
    try {
        if (saveLog_) {
            const QString text = saveLog_();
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
        returnTo(remembered);
        // The rows that change with this one commit or roll back together with it.
        std::optional<db::Transaction> together;
        if (onWritten_)
            together.emplace(c_.list->database());
        {
            // Cancelled unless stored: a refused write leaves nothing half-written in the list.
            db::RecordEdit change(rs, mode_ == Mode::Add ? db::RecordEdit::AddNew : db::RecordEdit::Edit);
            for (const auto &f : fields_)
                if (f->stored() && !f->column().isEmpty())
                    rs.setValue(f->column(), f->value());
            if (onWrite_)
                onWrite_(rs, mode_);
            change.update();
            rowWritten = true;
        }
        if (together) {
            onWritten_(c_.list->database(), mode_);
            together->commit();
        }
        // The new row stands at the end of the list until the form is opened again.
        if (mode_ == Mode::Add)
            rs.moveLast();
        return true;
    } catch (const db::Error &e) {
        if (rowWritten && onWritten_ && mode_ == Mode::Add) {
            // Rolled back: the list reads its rows again, so it shows no row that is not stored.
            try {
                rs.requery();
                c_.list->refresh();
            } catch (const db::Error &) {
                // The list keeps what it showed; the message below tells of the failure.
            }
        }
        returnTo(remembered);
        if (duplicateOnKeyError_ && e.number() == db::jet::DuplicateKey) {
            for (const Check &check : checks_)
                if (check.duplicate) {
                    refuse(check.message, check.focus, check.title, check.icon);
                    return false;
                }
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
    return prefix + rs.value(codeField_->column()).toString() + QStringLiteral("][") + rs.value(nameColumn_).toString()
         + QStringLiteral("]");
}

void RecordEditor::voidRow()
{
    if (editing() || !c_.list->hasCurrentRow())
        return;
    // The view closes first: the question and the list's focus afterwards concern the browsing form.
    closeView();
    QTableView *grid = c_.list->grid();
    if (!voidQuestion_.isEmpty()
        && ui::message(form_, voidQuestion_, title(), ui::Buttons::YesNo, ui::Icon::Question, ui::Button::No) != ui::Button::Yes) {
        if (focusesListAfterVoid_)
            grid->setFocus();
        return;
    }
    if (voidGuard_ && !voidGuard_())
        return;
    db::Recordset &rs = c_.list->recordset();
    try {
        const QString text = voidLog_ ? voidLog_() : logName(voidedText_);
        rs.remove();
        // Logged once the row is gone: a refused delete leaves no line of a void that never was.
        try {
            WriteLog(text);
        } catch (const db::Error &e) {
            showError(e);
        }
        rs.moveNext();
        if (rs.eof() && rs.recordCount() > 0)
            rs.moveLast();
    } catch (const db::Error &e) {
        showError(e);
    }
    applyState();
    if (focusesListAfterVoid_)
        grid->setFocus();
    emit rowVoided();
}

} // namespace forms
