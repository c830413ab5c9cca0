// A list of detail rows under a master row (an operator's discount tiers, a promotion window's goods,
// the gifts of a bought goods): the rows of the master on show in a grid, entered from boxes beside
// it and added, changed in place or voided one at a time.
//
// How a form uses it (see management/masterdata/Fjzkgl.cpp):
//   1. The form builds the list (a DataGrid), the entry boxes and the buttons 增加 and 作废 (and a
//      change button where rows are changed in place), and hands them to an EntryList.
//   2. It names the table of the rows and the columns that tie a row to its master.
//   3. It describes its boxes in the field table (EditField, as the record editor does), in the
//      order of the Enter chain, which ends on 增加: Enter there adds the row.
//   4. It adds the checks of 增加 in their order (the record editor's Checks), the duplicate test of
//      the code among the master's rows at its place, and what it writes besides the boxes.
//   5. Whenever another master row is shown it calls load() with that row's key, or clear() when
//      there is none.
// The list then runs the entry: the checks, the refusal (message, icon, focus and selection), the
// row written with the master's key (a refused write leaves no half-written row behind, and the
// table's own refusal of a taken key answers with the duplicate message), the list on the new row,
// the boxes emptied for the next one; and the void of the current row, asked or at once. Without a
// master row the buttons are hidden.
#pragma once

#include "management/forms/Checks.h"
#include "management/forms/EditField.h"
#include "platform/db/Recordset.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace helpers {
class EnterChain;
}

namespace forms {

class DataGrid;

class EntryList : public QObject {
    Q_OBJECT
public:
    enum class Mode { Add, Change };

    struct Controls {
        DataGrid *list = nullptr;
        QAbstractButton *add = nullptr;
        QAbstractButton *remove = nullptr; // 作废
        QAbstractButton *change = nullptr; // where rows are changed in place; nullptr otherwise
    };

    EntryList(const Controls &controls, QWidget *form);
    ~EntryList() override;

    // The rows of a master: those of `table` whose `ownerColumns` hold the master's key, in the
    // order of `orderBy` (empty: as stored).
    void setRows(const QString &table, const QStringList &ownerColumns, const QString &orderBy = {});

    // ---- the field table, in the order of the Enter chain; a box without a column is entered but
    // not stored (the form's write hook reads it).

    EditField &text(QLineEdit *box, const QString &column);
    EditField &number(QLineEdit *box, const QString &column);
    // The field whose column is the key among the master's rows (the first field unless set).
    void setCodeField(EditField &field);

    // ---- the checks of 增加 (and of the change), in their order

    Checks &checks() { return checks_; }
    void addCheck(std::function<bool()> passes, const QString &message, QWidget *focus, const QString &title = {},
                  std::optional<ui::Icon> icon = {})
    {
        checks_.add(std::move(passes), message, focus, title, icon);
    }
    // The duplicate test of the code among the master's rows, at its place among the checks; the
    // table's own refusal of a taken key (another PC entered it meanwhile) gives its message too.
    void addDuplicateCheck(const QString &message);

    // ---- variations and hooks

    // Inside the write, after the boxes' columns and the master's key: further columns of the row.
    void setOnWrite(std::function<void(db::Recordset &, Mode)> hook) { onWrite_ = std::move(hook); }
    // The question 作废 asks (Yes and No, No the default); empty: it voids at once.
    void setVoidQuestion(const QString &question) { voidQuestion_ = question; }
    // Before 作废 deletes (after its question): false keeps the row, the guard telling the user why.
    void setVoidGuard(std::function<bool()> guard) { voidGuard_ = std::move(guard); }
    // Log lines of a written and a voided row (read from the row); none unless set or when empty.
    void setSaveLog(std::function<QString(Mode)> text) { saveLog_ = std::move(text); }
    void setVoidLog(std::function<QString()> text) { voidLog_ = std::move(text); }
    // 作废 shows only when the master has rows (or once one was added) instead of with every master,
    // and stays until another master is shown.
    void setVoidOnlyWithRows(bool on) { voidOnlyWithRows_ = on; }
    // The boxes show the current row whenever it changes (forms that change rows in place).
    void setShowsCurrentRow(bool on) { showsRow_ = on; }

    // ---- the master

    // Shows the rows of the master with this key (one value per owner column) and offers the
    // buttons; a database failure (db::Error) goes to the caller.
    void load(const db::Params &key);
    // No master: no rows and no buttons.
    void clear();
    bool hasMaster() const { return hasMaster_; }
    const db::Params &key() const { return key_; }

    DataGrid *list() const { return c_.list; }
    helpers::EnterChain *enterChain() const { return chain_; }
    void clearBoxes();
    void showCurrentRow();

public slots:
    void add();
    void change();
    void voidRow();

signals:
    void added();
    void changed();
    void voided();

private:
    // Runs the checks and writes the row; false (after the refusal) when one fails.
    bool enter(Mode mode);
    bool passes(Mode mode);
    bool write(Mode mode);
    void log(const QString &text);

    Controls c_;
    QWidget *form_;
    Checks checks_;
    helpers::EnterChain *chain_;
    bool chainFinished_ = false;
    FieldTable fields_;
    std::optional<Checks::Check> duplicate_;
    // While the checks run: what for, the row the list stood on, and whether the duplicate test
    // refused (it leaves the list where its refusal shows it).
    Mode checking_ = Mode::Add;
    std::optional<db::Recordset::Bookmark> remembered_;
    bool duplicateRefused_ = false;
    bool entering_ = false;

    QString table_;
    QStringList owners_;
    QString orderBy_;
    db::Params key_;
    bool hasMaster_ = false;

    std::function<void(db::Recordset &, Mode)> onWrite_;
    QString voidQuestion_;
    std::function<bool()> voidGuard_;
    std::function<QString(Mode)> saveLog_;
    std::function<QString()> voidLog_;
    bool voidOnlyWithRows_ = false;
    bool showsRow_ = false;
};

} // namespace forms
