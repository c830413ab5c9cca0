#include "management/Forms.h"

#include "management/core/Login.h"
#include "management/core/MDIFrm.h"
#include "management/core/Pass.h"

// One row per built form: the menu item and how the form is made. An item without a row stays
// disabled in the menu.
const FormTable &lumoraForms()
{
    static const FormTable forms = {
        {QStringLiteral("mnu601"), makeForm<Login>},
        {QStringLiteral("mnu602"), makeForm<Pass>},
    };
    return forms;
}
