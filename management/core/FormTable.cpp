/*
 * Lists the eleven core forms by name, each with a makeForm factory; the table is built once, on
 * the first call, and returned by reference.
 */
#include "management/core/FormTable.h"

#include "management/core/About.h"
#include "management/core/Backup.h"
#include "management/core/Blackbox.h"
#include "management/core/Jszc.h"
#include "management/core/Login.h"
#include "management/core/Pass.h"
#include "management/core/Restore.h"
#include "management/core/Sjwh.h"
#include "management/core/Tip.h"
#include "management/core/User.h"
#include "management/core/Xtcsb.h"

namespace core {

const forms::FormTable &formTable()
{
    using forms::makeForm;
    // A function-local static is initialised once even if first reached from two threads, and the
    // reference handed out stays valid until the program ends.
    static const forms::FormTable table = {
        {QStringLiteral("Login"), makeForm<Login>},
        {QStringLiteral("Pass"), makeForm<Pass>},
        {QStringLiteral("Xtcsb"), makeForm<Xtcsb>},
        {QStringLiteral("User"), makeForm<User>},
        {QStringLiteral("Blackbox"), makeForm<Blackbox>},
        {QStringLiteral("Backup"), makeForm<Backup>},
        {QStringLiteral("Restore"), makeForm<Restore>},
        {QStringLiteral("Sjwh"), makeForm<Sjwh>},
        {QStringLiteral("Jszc"), makeForm<Jszc>},
        {QStringLiteral("Tip"), makeForm<Tip>},
        {QStringLiteral("About"), makeForm<About>},
    };
    return table;
}

} // namespace core
