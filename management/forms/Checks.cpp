/*
 * Runs a form's checks in the order they were added, and shows refusals and database failures in
 * message boxes. Defaults come from the form: a missing title becomes the window's title, and a
 * missing icon becomes the check icon. holdsCode runs the duplicate search of a code on a
 * recordset's own rows.
 */
#include "management/forms/Checks.h"

#include "platform/db/Error.h"
#include "platform/ui/UnexpectedError.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace forms {

QString maintenanceErrorText(const db::Error &error)
{
    return QStringLiteral("未知错误！\r\n\r\n错误信息") + error.detail();
}

void showError(QWidget *form, const db::Error &error, const QString &title)
{
    // An empty title falls back to the form's window title. With no form, the title stays as
    // given, even when it is empty.
    const QString shown = title.isEmpty() && form ? form->windowTitle() : title;
    ui::message(form, ui::unexpectedErrorText(error.number(), error.message()), ui::boxTitle(shown), ui::Buttons::Ok,
                ui::Icon::Information);
}

// A new Checks starts with the maintenance text for database failures until setErrorText replaces
// it.
Checks::Checks(QWidget *form) : form_(form), errorText_(maintenanceErrorText) {}

void Checks::add(std::function<bool()> passes, const QString &message, QWidget *focus, const QString &title,
                 std::optional<ui::Icon> icon)
{
    checks_.push_back({std::move(passes), message, focus, title, icon});
}

const Checks::Check *Checks::firstFailing() const
{
    // Tests run in add order and stop at the first failure. The pointer returned points into
    // checks_, so a later add() may leave it dangling.
    for (const Check &check : checks_)
        if (!check.passes())
            return &check;
    return nullptr;
}

void Checks::refuse(const Check &check) const { refuse(check.message, check.focus, check.title, check.icon); }

void Checks::refuse(const QString &message, QWidget *focus, const QString &title, std::optional<ui::Icon> icon) const
{
    // Per-check settings win; otherwise the form's title and check icon are used.
    forms::refuse(form_, message, focus, title.isEmpty() ? this->title() : title, icon.value_or(icon_));
}

void refuse(QWidget *form, const QString &message, QWidget *focus, const QString &title, ui::Icon icon)
{
    if (!message.isEmpty())
        ui::message(form, message, title, ui::Buttons::Ok, icon);
    // A null focus, or a QPointer whose box has been deleted, skips the focus step, so only the
    // message is shown.
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            edit->selectAll();
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(focus))
            lines->selectAll();
    }
}

// form_ is dereferenced here, so a Checks built with a null form needs a title set before any box
// is shown.
QString Checks::title() const { return title_.isEmpty() ? ui::boxTitle(form_->windowTitle()) : title_; }

void Checks::showError(const db::Error &error) const
{
    // The error icon falls back to the check icon when none was set.
    ui::message(form_, errorText_(error), title(), ui::Buttons::Ok, errorIcon_.value_or(icon_));
}

bool holdsCode(db::Recordset &rows, const QString &column, const db::Value &code, bool changing)
{
    const QString criteria = column + QStringLiteral(" = ?");
    // For example, while row "A01" is being changed and its code is still "A01", the search starts
    // after that row, so "A01" itself is not counted as a duplicate.
    if (changing && rows.value(column).toString() == code.toString())
        return rows.findNext(criteria, {code}); // the row's own code is no duplicate
    return rows.findFirst(criteria, {code});
}

} // namespace forms
