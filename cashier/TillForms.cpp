/*
 * Builds, on the first call, the table that maps each form name the menu asks for to a factory
 * making that window, and returns the same table on every later call.
 */
#include "cashier/TillForms.h"

#include "cashier/About.h"
#include "cashier/Login.h"
#include "cashier/Pass.h"
#include "cashier/Postj.h"
#include "cashier/Rctj.h"
#include "cashier/Spcx.h"
#include "cashier/Zdgl.h"
#include "cashier/Zdgl2.h"

namespace till {

using forms::makeForm;

const TillFormTable &tilloraForms()
{
    // As a function-local static it is initialized once, even with concurrent first calls; a name
    // without a row here has no window to open.
    static const TillFormTable forms = {
        {QStringLiteral("Login"), makeForm<Login>},
        {QStringLiteral("Pass"), makeForm<Pass>},
        {QStringLiteral("About"), makeForm<About>},
        {QStringLiteral("Zdgl"), makeForm<Zdgl>},
        {QStringLiteral("Zdgl2"), makeForm<Zdgl2>},
        {QStringLiteral("Spcx"), makeForm<Spcx>},
        {QStringLiteral("Rctj"), makeForm<Rctj>},
        {QStringLiteral("Postj"), makeForm<Postj>},
    };
    return forms;
}

} // namespace till
