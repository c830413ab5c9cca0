// What the back office's main window hands each form it opens, as the till's menu hands its windows
// their context: the operator's menu rights and the window's status panels. A form made alone, or
// over any other window, is handed nothing: it offers no other form and writes no panel.
#pragma once

#include "management/forms/MenuRights.h"
#include "management/forms/StatusPanels.h"
#include "shared/FormTable.h"

#include <QDialog>
#include <QString>

namespace forms {

struct FormContext {
    const MenuRights *menu = nullptr; // nullptr: no menu, so no other form is offered
    StatusPanels *status = nullptr;   // nullptr: no panels to write
};

// A form that uses the context of the window that opens it.
class ContextForm {
public:
    virtual void setFormContext(const FormContext &context) = 0;

protected:
    ~ContextForm() = default;
};

// Hands the context to a form just made, when it is one that uses it.
inline void handContext(QDialog *form, const FormContext &context)
{
    if (auto *user = dynamic_cast<ContextForm *>(form))
        user->setFormContext(context);
}

// Opens a form of a form table as every window of the back office does: made over `parent`, handed
// the context and run modally. A database failure while it is made or runs is shown in the one
// box of an unexpected error, titled `errorTitle` (the parent's own title by default).
void openForm(const FormEntry &entry, QWidget *parent, const FormContext &context, const QString &errorTitle = {});

} // namespace forms
