// The checks a form makes of its boxes before it writes a row, in their fixed order, each with its
// own message and the box that gets the focus; and the form's refusal: the message box (titled and
// with the icon of the form unless the check gives its own) and the focus on the box, its text
// selected, so that the operator types over it. The record editor, the row lists and every form
// that refuses an entry share them, and the box of a database failure.
#pragma once

#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace db {
class Error;
}

namespace forms {

// The refusal of an entry: the message in a box with that title and icon (no box for an empty
// message), then the focus on the box at fault (when one is given), its text selected so that the
// operator types over it.
void refuse(QWidget *form, const QString &message, QWidget *focus, const QString &title,
            ui::Icon icon = ui::Icon::Warning);

class Checks {
public:
    struct Check {
        std::function<bool()> passes;
        QString message; // empty: the check only moves the focus (or, without a box, ends quietly)
        QPointer<QWidget> focus;
        QString title;               // the form's title unless given
        std::optional<ui::Icon> icon; // the form's check icon unless given
    };

    explicit Checks(QWidget *form);

    // Adds a check after those already added.
    void add(std::function<bool()> passes, const QString &message, QWidget *focus, const QString &title = {},
             std::optional<ui::Icon> icon = {});
    // The first check, in their order, whose test fails; nullptr when every one passes. A test that
    // cannot read what it checks (db::Error) goes to the caller.
    const Check *firstFailing() const;

    // Shows the check's message and puts the focus on its box.
    void refuse(const Check &check) const;
    void refuse(const QString &message, QWidget *focus, const QString &title = {},
                std::optional<ui::Icon> icon = {}) const;

    // The title of the form's boxes: the window's title in 【】 unless set.
    void setTitle(const QString &title) { title_ = title; }
    QString title() const;
    // The icon of the check messages (exclamation unless set).
    void setIcon(ui::Icon icon) { icon_ = icon; }
    ui::Icon icon() const { return icon_; }

    // The text of a database failure while writing ("未知错误！", two line breaks,
    // "错误信息[number][text]" unless set) and its icon (the check icon unless set).
    void setErrorText(std::function<QString(const db::Error &)> text) { errorText_ = std::move(text); }
    void setErrorIcon(ui::Icon icon) { errorIcon_ = icon; }
    void showError(const db::Error &error) const;

private:
    QWidget *form_;
    std::vector<Check> checks_;
    QString title_;
    ui::Icon icon_ = ui::Icon::Warning;
    std::function<QString(const db::Error &)> errorText_;
    std::optional<ui::Icon> errorIcon_;
};

// "未知错误！", two line breaks, "错误信息[number][text]": the message of a database failure in a
// maintenance form.
QString maintenanceErrorText(const db::Error &error);

// The one box of a database failure that a form does not handle otherwise: "未知错误！" with the
// number and description, information icon, titled "【title】" (the form's own title by default).
void showError(QWidget *form, const db::Error &error, const QString &title = {});

// The duplicate test of a code on a list's own rows: whether a row holds the code in `column`. While
// the current row is being changed (`changing`) and keeps its code, only the rows after it are
// searched, so the row's own code is no duplicate; otherwise every row from the first. The list
// stands on the row found, or where the search left it.
bool holdsCode(db::Recordset &rows, const QString &column, const db::Value &code, bool changing);

} // namespace forms
