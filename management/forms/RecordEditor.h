// The record editor of the maintenance forms: adds, changes and voids one row of a table at a time
// through a form's edit boxes, while the form owns its widgets and their layout.
//
// How a form uses it (see management/masterdata/Ckxxgl.cpp for the plainest one):
//   1. The form builds its list (a DataGrid), its edit frame with the boxes, and the buttons 增加,
//      修改, 保存, 取消 and 作废, and hands them to a RecordEditor.
//   2. It describes its boxes in the field table, in the order of its Enter chain: each box with its
//      column, how its text is stored (cut to a width in display columns, the first characters, a
//      number, a drop-down list's choice, a check box's tick), its key filter and length, and which
//      box holds the code. A text box may be a line edit or a box of several lines.
//   3. It adds the checks of 保存 in their order, each with its message and the box that gets the
//      focus, and the duplicate test of the code at its place among them.
//   4. It sets its log texts, its void question and where it departs from the pattern (the frame
//      shown while browsing, boxes emptied after a save, the list focused after a void, ...).
//   5. It opens the list and calls start().
// The editor then runs the pattern: the mode word, the button and frame states, the Enter chain
// (Enter moves on and never fires a default button; from the last box it moves to 保存, and Enter
// there saves), the checks in order, the duplicate test on the list's own rows, the write through
// db::RecordEdit (a refused write leaves no half-written row behind), the log row after the write,
// and the confirmation, deletion and log row of 作废. Hooks let a form add what is its own: further
// columns written with the boxes, a proposal on 增加, a guard before voiding. A form with a view
// button also has the view state: the frame shows the current row without a way to store it.
#pragma once

#include "management/forms/Checks.h"
#include "management/forms/EditField.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "shared/KeyFilters.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace helpers {
class EnterChain;
}

namespace forms {

class DataGrid;

class RecordEditor : public QObject {
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Modify };

    // The controls of the pattern; a form without 增加 or 作废 (the parameter editor) passes nullptr.
    struct Controls {
        DataGrid *list = nullptr;
        QWidget *frame = nullptr; // the edit frame holding the boxes
        QAbstractButton *add = nullptr;
        QAbstractButton *modify = nullptr;
        QAbstractButton *save = nullptr;
        QAbstractButton *cancel = nullptr;
        QAbstractButton *remove = nullptr; // 作废
        QAbstractButton *view = nullptr;   // 确定, which closes the view (forms with a view state)
    };

    // What the frame does while browsing.
    enum class FrameWhileBrowsing {
        Hidden,   // hidden with 保存 and 取消 inside it
        Disabled, // shown but disabled, the boxes showing the current row
    };

    RecordEditor(const Controls &controls, QWidget *form);
    ~RecordEditor() override;

    // ---- the field table, in the order of the Enter chain

    EditField &text(QLineEdit *box, const QString &column);
    EditField &text(QPlainTextEdit *box, const QString &column);
    EditField &number(QLineEdit *box, const QString &column);
    EditField &yesNo(QComboBox *box, const QString &column);
    EditField &position(QComboBox *box, const QString &column);
    EditField &prefix(QComboBox *box, const QString &column, int characters);
    EditField &check(QCheckBox *box, const QString &column);
    // The field whose column is the key: the duplicate test looks for its value and the log names
    // it. The first field unless set.
    void setCodeField(EditField &field);
    EditField *field(const QString &column);

    // ---- the checks of 保存, in their order

    // Fails when `passes` returns false: shows the message (with the form's icon unless `icon` is
    // given; titled `title`, or the form's box title when none is given) and puts the focus on
    // `focus`, which selects its text. A check without a message only moves the focus.
    void addCheck(std::function<bool()> passes, const QString &message, QWidget *focus, const QString &title = {},
                  std::optional<ui::Icon> icon = {});
    // The duplicate test of the code on the list's own rows, at its place among the checks.
    void addDuplicateCheck(const QString &message);

    // ---- the form's texts and variations

    // The icon of the check messages (exclamation unless set).
    void setCheckIcon(ui::Icon icon) { checks_.setIcon(icon); }
    // The title of the form's boxes (checks, the void question, errors) when it is not the window's
    // title in 【】.
    void setBoxTitle(const QString &title) { checks_.setTitle(title); }
    // The log line of a save: the mode word, `saved` (ending in "：["), the code, "][", the value of
    // nameColumn and "]"; of a void: `voided`, the code, "][", the name and "]".
    void setLogTexts(const QString &saved, const QString &voided, const QString &nameColumn);
    // A log line of the form's own making for a save (from the stored row); empty: no log line.
    void setSaveLog(std::function<QString()> text) { saveLog_ = std::move(text); }
    // A log line of the form's own making for a void (from the row about to go).
    void setVoidLog(std::function<QString()> text) { voidLog_ = std::move(text); }
    // The question 作废 asks (Yes and No, No the default); empty: it voids without asking.
    void setVoidQuestion(const QString &question) { voidQuestion_ = question; }
    // The text of a database failure while saving ("未知错误！", two line breaks, "错误信息[n][text]"
    // unless set).
    void setErrorText(std::function<QString(const db::Error &)> text) { checks_.setErrorText(std::move(text)); }
    void setFrameWhileBrowsing(FrameWhileBrowsing f) { frameWhileBrowsing_ = f; }
    // The boxes show the current row whenever it changes while browsing.
    void setShowsRowWhileBrowsing(bool on) { showsRow_ = on; }
    void setClearsAfterSave(bool on) { clearsAfterSave_ = on; }
    void setClearsAfterCancel(bool on) { clearsAfterCancel_ = on; }
    void setFocusesListAfterVoid(bool on) { focusesListAfterVoid_ = on; }
    // 增加 keeps what the boxes show (the new row starts as a copy of the one on screen).
    void setAddKeepsBoxes(bool on) { addKeepsBoxes_ = on; }
    // The database's own duplicate-key refusal (another PC added the code meanwhile) answers with
    // the duplicate message instead of the error text.
    void setDuplicateOnKeyError(bool on) { duplicateOnKeyError_ = on; }
    // For a form that makes no duplicate test of its own: the table's duplicate-key refusal shows
    // this message and puts the focus on the box, instead of the error text.
    void setDuplicateKeyMessage(const QString &message, QWidget *focus)
    {
        keyMessage_ = message;
        keyFocus_ = focus;
    }
    // The box that gets the focus on 增加 (the first box of the Enter chain unless set).
    void setFocusOnAdd(QWidget *box)
    {
        setFocusOnEdit([box = QPointer<QWidget>(box)](Mode mode) { return mode == Mode::Add ? box.data() : nullptr; });
    }
    // Buttons that show while browsing a list with rows and hide while editing (商品查询).
    void addRowButton(QAbstractButton *button);

    // ---- hooks

    // After the boxes were emptied by 增加: the form proposes values.
    void setOnAdd(std::function<void()> hook) { onAdd_ = std::move(hook); }
    // Inside the write, after the boxes' columns: further columns of the row.
    void setOnWrite(std::function<void(db::Recordset &, Mode)> hook) { onWrite_ = std::move(hook); }
    // After the row was written, in one transaction with it: rows of other tables that change with
    // the row (on the list's database). A failure (db::Error) undoes the row's write as well.
    void setOnWritten(std::function<void(db::Database &, Mode)> hook) { onWritten_ = std::move(hook); }
    // After the row was stored and logged: what the program keeps of it.
    void setOnStored(std::function<void(Mode)> hook) { onStored_ = std::move(hook); }
    // Before 作废 deletes (after its question): false refuses, the guard telling the user why.
    void setVoidGuard(std::function<bool()> guard) { voidGuard_ = std::move(guard); }
    // The box that 增加 or 修改 puts the focus on (the first box that can take it unless set, or
    // when the hook returns nullptr).
    void setFocusOnEdit(std::function<QWidget *(Mode)> box) { focusOnEdit_ = std::move(box); }

    // Shows the list's state once it is open: the buttons by its rows, the frame as browsing.
    void start();

    Mode mode() const { return mode_; }
    bool editing() const { return mode_ != Mode::Browse; }
    // Whether the frame shows the current row for viewing (browsing, with the view button shown).
    bool viewing() const { return viewing_; }
    // "增加" or "修改": set by 增加 and 修改, kept after leaving; empty before either.
    const QString &modeWord() const { return modeWord_; }
    QWidget *form() const { return form_; }
    DataGrid *list() const { return c_.list; }
    helpers::EnterChain *enterChain() const { return chain_; }

    // Shows a check's message as the checks do (none when it is empty) and puts the focus on the box.
    void refuse(const QString &message, QWidget *focus, const QString &title = {}, std::optional<ui::Icon> icon = {});
    // The form's message of a database failure.
    void showError(const db::Error &error);
    // Fills the boxes from the current row; a failure to read leaves them as they are.
    void showCurrentRow();
    void clearBoxes();

public slots:
    void add();
    void modify();
    void save();
    void cancel();
    void voidRow();
    // Opens the view of the current row (when the list has rows): 保存 and 取消 hidden, the view
    // button shown and focused, the frame filled, the list disabled. 增加, 修改 and 作废 stay.
    void view();
    // The view button: closes the view; what was changed in the boxes is dropped.
    void closeView();

signals:
    // Browsing or editing began (the form shows or hides its own further controls).
    void modeChanged(forms::RecordEditor::Mode mode);
    // A row was stored (after its log line) or voided.
    void rowSaved(forms::RecordEditor::Mode mode);
    void rowVoided();

private:
    EditField &addField(QWidget *box, const QString &column, EditField::Kind kind);
    void enter(Mode mode);
    void leave();
    void applyState();
    // The duplicate test; false (after its message) when the code is taken.
    bool duplicateFree();
    bool write(std::optional<db::Recordset::Bookmark> remembered);
    QString logName(const QString &prefix) const;
    void focusFirstBox();

    Controls c_;
    QWidget *form_;
    helpers::EnterChain *chain_;
    bool chainFinished_ = false;
    FieldTable fields_;
    Checks checks_;
    // The duplicate test's message and box, for the table's own refusal of a taken key as well.
    std::optional<Checks::Check> duplicate_;
    // While 保存 runs: the row the list stood on, and whether the duplicate test refused.
    std::optional<db::Recordset::Bookmark> remembered_;
    bool duplicateRefused_ = false;
    QList<QPointer<QAbstractButton>> rowButtons_;

    Mode mode_ = Mode::Browse;
    bool viewing_ = false;
    QString modeWord_;
    QString savedText_, voidedText_, nameColumn_;
    std::function<QString()> saveLog_;
    std::function<QString()> voidLog_;
    QString voidQuestion_;
    FrameWhileBrowsing frameWhileBrowsing_ = FrameWhileBrowsing::Hidden;
    bool showsRow_ = false;
    bool clearsAfterSave_ = false;
    bool clearsAfterCancel_ = false;
    bool focusesListAfterVoid_ = false;
    bool addKeepsBoxes_ = false;
    bool duplicateOnKeyError_ = false;
    QString keyMessage_;
    QPointer<QWidget> keyFocus_;
    std::function<void()> onAdd_;
    std::function<void(db::Recordset &, Mode)> onWrite_;
    std::function<void(db::Database &, Mode)> onWritten_;
    std::function<void(Mode)> onStored_;
    std::function<bool()> voidGuard_;
    std::function<QWidget *(Mode)> focusOnEdit_;
};

} // namespace forms
