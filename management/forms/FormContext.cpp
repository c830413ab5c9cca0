/*
 * Opens a form from a form table with the caller's context and shows any database failure in an
 * error box.
 */
#include "management/forms/FormContext.h"

#include "management/forms/Checks.h"
#include "platform/db/Error.h"
#include "platform/ui/Ui.h"

#include <memory>

namespace forms {

void openForm(const FormEntry &entry, QWidget *parent, const FormContext &context, const QString &errorTitle)
{
    try {
        // The unique_ptr deletes the form once it closes, or when a db::Error leaves the try.
        std::unique_ptr<QDialog> form(entry.create(parent));
        handContext(form.get(), context);
        ui::runModal(form.get());
    } catch (const db::Error &e) {
        showError(parent, e, errorTitle);
    }
}

} // namespace forms
