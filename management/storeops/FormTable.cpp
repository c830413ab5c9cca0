/*
 * Maps each store-operations form name to a factory that builds that window, so the main menu can
 * open a form by its name alone. The keys match the object names that the shown forms give
 * themselves.
 */
#include "management/storeops/FormTable.h"

#include "management/storeops/Download.h"
#include "management/storeops/Load.h"
#include "management/storeops/Modem.h"
#include "management/storeops/Netuser.h"
#include "management/storeops/Pmfjxx.h"
#include "management/storeops/Posdate.h"
#include "management/storeops/Possz.h"
#include "management/storeops/Postj.h"
#include "management/storeops/Remotfs.h"
#include "management/storeops/Remotjs.h"
#include "management/storeops/Sjfs.h"
#include "management/storeops/Wjzdqc.h"
#include "management/storeops/Xszdqc.h"
#include "management/storeops/Zdyjgl.h"

namespace storeops {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    // The table is built once, on the first call, as a function-local static, and every later call
    // returns the same object; a name not listed here has no form in this table.
    static const forms::FormTable table = {
        {QStringLiteral("Possz"), makeForm<Possz>},
        {QStringLiteral("Posdate"), makeForm<Posdate>},
        {QStringLiteral("Netuser"), makeForm<Netuser>},
        {QStringLiteral("Pmfjxx"), makeForm<Pmfjxx>},
        {QStringLiteral("Postj"), makeForm<Postj>},
        {QStringLiteral("Zdyjgl"), makeForm<Zdyjgl>},
        {QStringLiteral("Xszdqc"), makeForm<Xszdqc>},
        {QStringLiteral("Wjzdqc"), makeForm<Wjzdqc>},
        {QStringLiteral("Sjfs"), makeForm<Sjfs>},
        {QStringLiteral("Download"), makeForm<Download>},
        {QStringLiteral("Load"), makeForm<Load>},
        {QStringLiteral("Modem"), makeForm<Modem>},
        {QStringLiteral("Remotfs"), makeForm<Remotfs>},
        {QStringLiteral("Remotjs"), makeForm<Remotjs>},
    };
    return table;
}

} // namespace storeops
