#include "management/Forms.h"

#include "management/core/About.h"
#include "management/core/Backup.h"
#include "management/core/Blackbox.h"
#include "management/core/Jszc.h"
#include "management/core/Login.h"
#include "management/core/MDIFrm.h"
#include "management/core/Pass.h"
#include "management/core/Restore.h"
#include "management/core/Sjwh.h"
#include "management/core/Tip.h"
#include "management/core/Xtcsb.h"

// One row per built form: the menu item and how the form is made. An item without a row stays
// disabled in the menu.
const FormTable &lumoraForms()
{
    static const FormTable forms = {
        {QStringLiteral("mnu601"), makeForm<Login>},
        {QStringLiteral("mnu602"), makeForm<Pass>},
        {QStringLiteral("mnu607"), makeForm<Xtcsb>},
        {QStringLiteral("mnu609"), makeForm<Blackbox>},
        {QStringLiteral("mnu613"), makeForm<Backup>},
        {QStringLiteral("mnu614"), makeForm<Restore>},
        {QStringLiteral("mnu615"), makeForm<Sjwh>},
        {QStringLiteral("help_jsjc"), makeForm<Jszc>},
        {QStringLiteral("help_tip"), makeForm<Tip>},
        {QStringLiteral("help_about"), makeForm<About>},
    };
    return forms;
}
