/*
 * Holds, for each edit box, the rules that turn the widget's state into a stored column value and
 * a stored value back into the widget, plus a table that applies those rules to all of a form's
 * boxes at once. Each EditField casts its box once to the widget types it could be, and its Kind
 * decides which of them value() and show() use. FieldTable owns the fields in Enter-chain order
 * and registers each box with the chain as it is added. Its show() and store() copy values between
 * the boxes and the recordset's current row.
 */
#include "management/forms/EditField.h"

#include "platform/db/Recordset.h"
#include "platform/text/Number.h"
#include "shared/EnterChain.h"
#include "shared/TextWidth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace forms {

// Only the cast that matches the box's real type is non-null; the Kind must fit that type, because
// value() and show() use the pointer for their Kind directly.
EditField::EditField(QWidget *box, QString column, Kind kind)
    : box_(box), edit_(qobject_cast<QLineEdit *>(box)), combo_(qobject_cast<QComboBox *>(box)),
      lines_(qobject_cast<QPlainTextEdit *>(box)), check_(qobject_cast<QCheckBox *>(box)), column_(std::move(column)),
      kind_(kind)
{
}

// A text field may be a multi-line box or a line edit; the multi-line box is used when present.
QString EditField::boxText() const { return lines_ ? lines_->toPlainText() : edit_->text(); }

void EditField::setBoxText(const QString &text)
{
    if (lines_)
        lines_->setPlainText(text);
    else
        edit_->setText(text);
}

// Each setter returns the field, so a form can chain its settings straight after add().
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

// Only a line edit takes a length limit; on any other box the call does nothing, and filter()
// behaves the same way.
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
    // A storedAs function replaces the Kind rule entirely.
    if (value_)
        return value_();
    switch (kind_) {
    case Kind::Text: {
        QString text = boxText();
        // The character cut runs first, then the width cut: with firstChars(10) and cutTo(6), ten
        // double-width characters keep 3.
        if (chars_ > 0)
            text = text.left(chars_);
        if (cut_ > 0)
            text = helpers::CutToWidth(text, cut_);
        return text;
    }
    case Kind::Number:
        return text::leadingNumber(edit_->text());
    case Kind::YesNo:
        // Entry 0 stores true; any other entry, or no choice at all (-1), stores false.
        return combo_->currentIndex() == 0;
    case Kind::Position:
        // The position is stored as text: index 2 stores "3".
        return QString::number(combo_->currentIndex() + 1);
    case Kind::Prefix:
        // The entry's code without the blank that parts a shorter code from its name ("1 食品").
        return combo_->currentText().left(chars_).trimmed();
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
        // With decimals(2), 3.5 shows as "3.50"; when decimals is not set, the value's own text is
        // shown.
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
        // Any value outside 1..count, 0 included, picks the last entry; 3 among five entries picks
        // index 2.
        combo_->setCurrentIndex(n >= 1 && n <= combo_->count() ? int(n) - 1 : combo_->count() - 1);
        break;
    }
    case Kind::Prefix: {
        const QString code = value.toString().trimmed();
        // Starts on the last entry, so a code that no entry matches leaves the last one chosen;
        // the first matching entry wins.
        int found = combo_->count() - 1;
        for (int i = 0; i < combo_->count(); ++i)
            if (combo_->itemText(i).left(chars_).trimmed() == code) {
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
    // Resetting the modified flag means only typing done after the value was shown marks the box
    // as changed.
    if (edit_)
        edit_->setModified(false);
}

void EditField::clear()
{
    // A drop-down list has no branch here, so it keeps whatever entry it had.
    if (edit_) {
        edit_->setText(clearText_);
        edit_->setModified(false);
    } else if (lines_) {
        lines_->setPlainText(clearText_);
    } else if (check_) {
        check_->setChecked(false);
    }
}

// ---- FieldTable

EditField &FieldTable::add(QWidget *box, const QString &column, EditField::Kind kind)
{
    fields_.push_back(std::make_unique<EditField>(box, column, kind));
    EditField *field = fields_.back().get();
    // The first field added becomes the key field until setCodeField picks another.
    if (!code_)
        code_ = field;
    // The step is looked up at each Enter, so a form may set it after adding the field.
    chain_->add(box, [field] {
        const std::function<bool()> step = field->enterStep();
        // When no step is set, the chain is told to move on.
        return step ? step() : true;
    });
    return *field;
}

EditField *FieldTable::field(const QString &column) const
{
    for (const auto &f : fields_)
        if (f->column() == column)
            return f.get();
    return nullptr;
}

void FieldTable::show(const db::Recordset &rs) const
{
    for (const auto &f : fields_) {
        // Fields without a column are typed into but never read from the row.
        if (f->column().isEmpty())
            continue;
        try {
            f->show(rs.value(f->column()));
        } catch (const db::Error &) {
            // A row another PC deleted meanwhile: the box keeps what it showed.
        }
    }
}

void FieldTable::store(db::Recordset &rs) const
{
    // Fields marked notStored or without a column are left for the form's own write hook to fill.
    for (const auto &f : fields_)
        if (f->stored() && !f->column().isEmpty())
            rs.setValue(f->column(), f->value());
}

void FieldTable::clear() const
{
    for (const auto &f : fields_)
        f->clear();
}

QWidget *FieldTable::firstBox(const QWidget *form) const
{
    for (const auto &f : fields_)
        if (f->box()->isEnabled() && f->box()->isVisibleTo(form))
            return f->box();
    return nullptr;
}

} // namespace forms
