// An edit box of a form and the column of a row it edits, as the record editor of the maintenance
// forms and the row lists under a master row describe their boxes: how the box's text becomes the
// stored value (cut to a width, a number, a drop-down list's choice, ...), how a stored value shows
// in it, its key filter and length, and what Enter in it does.
#pragma once

#include "platform/db/Value.h"
#include "shared/KeyFilters.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace db {
class Recordset;
}
namespace helpers {
class EnterChain;
}

namespace forms {

// One edit box of a form and the column it edits: how its text is stored and a stored value shown.
class EditField {
public:
    // How a box's text becomes the stored value and a stored value the box's text.
    enum class Kind {
        Text,     // a text box (a line edit or a box of several lines): the text (cut as set below)
        Number,   // a text box: the number the text starts with (text::leadingNumber)
        YesNo,    // a drop-down list: True for its first entry, False otherwise
        Position, // a drop-down list: the chosen entry's position counted from 1
        Prefix,   // a drop-down list: the first characters of the chosen entry
        Check,    // a check box: True when ticked
    };

    EditField(QWidget *box, QString column, Kind kind);

    // The stored text is cut to this many display columns (a double-width character counts two
    // and is never split).
    EditField &cutTo(int displayColumns);
    // The stored text is the first n characters of the box (Text), or the first n characters of
    // the entry (Prefix).
    EditField &firstChars(int n);
    // A Number shows with this many decimals ("0.00" for 2); as stored when not set.
    EditField &decimals(int n);
    // The box takes at most n characters.
    EditField &maxLength(int n);
    // Typed keys, input-method text and pasted text go through the key filter.
    EditField &filter(helpers::KeyFilter::Kind kind);
    // Runs on Enter in the box; the focus moves on only when it returns true.
    EditField &onEnter(std::function<bool()> step);
    // What 增加 and an empty form put into the box (a text box: "" unless set; a drop-down list
    // keeps its entry; a check box is unticked).
    EditField &clearsTo(const QString &text);
    // The box is filled from its column but the column is written by the form's own write hook.
    EditField &notStored();
    // Replaces how the box shows its column's value.
    EditField &shownBy(std::function<void(const db::Value &)> show);
    // Replaces how the box's text becomes the stored value.
    EditField &storedAs(std::function<db::Value()> value);

    QWidget *box() const { return box_; }
    QLineEdit *edit() const { return edit_; }
    QComboBox *combo() const { return combo_; }
    QPlainTextEdit *lines() const { return lines_; }
    QCheckBox *checkBox() const { return check_; }
    const QString &column() const { return column_; }
    bool stored() const { return stored_; }
    std::function<bool()> enterStep() const { return onEnter_; }

    // The value that 保存 stores.
    db::Value value() const;
    // Shows a stored value (null: an empty box; a drop-down list by its rule).
    void show(const db::Value &value);
    void clear();

private:
    QString boxText() const;
    void setBoxText(const QString &text);

    QWidget *box_;
    QLineEdit *edit_ = nullptr;
    QComboBox *combo_ = nullptr;
    QPlainTextEdit *lines_ = nullptr;
    QCheckBox *check_ = nullptr;
    QString column_;
    Kind kind_;
    int cut_ = 0;
    int chars_ = 0;
    int decimals_ = -1;
    bool stored_ = true;
    QString clearText_;
    std::function<bool()> onEnter_;
    std::function<void(const db::Value &)> show_;
    std::function<db::Value()> value_;
};

// A form's field table: its boxes in the order of its Enter chain, each with its column, and the
// field whose column is the key.
class FieldTable {
public:
    // Each box added joins the chain, Enter in it running the field's onEnter step.
    explicit FieldTable(helpers::EnterChain *chain) : chain_(chain) {}

    EditField &add(QWidget *box, const QString &column, EditField::Kind kind);
    EditField *field(const QString &column) const;
    // The key field: the first field unless set.
    void setCodeField(EditField &field) { code_ = &field; }
    EditField *codeField() const { return code_; }

    // Fills the boxes from the recordset's current row; a column that cannot be read (a row another
    // PC deleted meanwhile) leaves its box as it was.
    void show(const db::Recordset &rs) const;
    // Assigns every stored column of the row from its box.
    void store(db::Recordset &rs) const;
    void clear() const;
    // The first box that can take the focus (enabled and shown within the form), or nullptr.
    QWidget *firstBox(const QWidget *form) const;

private:
    helpers::EnterChain *chain_;
    std::vector<std::unique_ptr<EditField>> fields_;
    EditField *code_ = nullptr;
};

} // namespace forms
