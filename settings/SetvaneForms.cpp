/*
 * Builds, on its first call, the one table of the settings menu's dialogs, each name paired with
 * the makeForm factory of its class. Later calls return that same static table.
 */
#include "settings/SetvaneForms.h"

#include "settings/Barcode.h"
#include "settings/Dzjjc.h"
#include "settings/Printtest.h"
#include "settings/Restore.h"
#include "settings/Sjwh.h"
#include "settings/Sos.h"
#include "settings/Wlzd.h"

namespace setvane {

using forms::makeForm;

const SetvaneFormTable &setvaneForms()
{
    // The keys are the dialogs' object names as each constructor sets them, such as "Sjwh".
    static const SetvaneFormTable forms = {
        {QStringLiteral("Wlzd"), makeForm<Wlzd>},         {QStringLiteral("Dzjjc"), makeForm<Dzjjc>},
        {QStringLiteral("Barcode"), makeForm<Barcode>},   {QStringLiteral("Printtest"), makeForm<Printtest>},
        {QStringLiteral("Sjwh"), makeForm<Sjwh>},         {QStringLiteral("Sos"), makeForm<Sos>},
        {QStringLiteral("Restore"), makeForm<Restore>},
    };
    return forms;
}

} // namespace setvane
