/*
 * Maps each stock form name the main menu can open to the factory that builds it. Each name
 * matches the form's class name. The table is built on the first call and shared by every later
 * call.
 */
#include "management/stock/FormTable.h"

#include "management/stock/Ckmxcx.h"
#include "management/stock/Dbmxcx.h"
#include "management/stock/Kcbjcx.h"
#include "management/stock/Kchzcx.h"
#include "management/stock/Kcmxcx.h"
#include "management/stock/Kcqhcx.h"
#include "management/stock/Kcxe.h"
#include "management/stock/Rkmxcx.h"
#include "management/stock/Spcxdy.h"
#include "management/stock/Spslcx.h"
#include "management/stock/Tzckd.h"
#include "management/stock/Tzdbd.h"
#include "management/stock/Tzrkd.h"
#include "management/stock/Zxspcx.h"

namespace stock {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    // A function-local static, initialised once on first use. Its reference stays valid for the
    // rest of the program. It holds fourteen rows.
    static const forms::FormTable table = {
        {QStringLiteral("Tzrkd"), makeForm<Tzrkd>},   {QStringLiteral("Tzckd"), makeForm<Tzckd>},
        {QStringLiteral("Tzdbd"), makeForm<Tzdbd>},   {QStringLiteral("Kcxe"), makeForm<Kcxe>},
        {QStringLiteral("Rkmxcx"), makeForm<Rkmxcx>}, {QStringLiteral("Ckmxcx"), makeForm<Ckmxcx>},
        {QStringLiteral("Dbmxcx"), makeForm<Dbmxcx>}, {QStringLiteral("Kcmxcx"), makeForm<Kcmxcx>},
        {QStringLiteral("Kchzcx"), makeForm<Kchzcx>}, {QStringLiteral("Kcqhcx"), makeForm<Kcqhcx>},
        {QStringLiteral("Kcbjcx"), makeForm<Kcbjcx>}, {QStringLiteral("Zxspcx"), makeForm<Zxspcx>},
        {QStringLiteral("Spcxdy"), makeForm<Spcxdy>}, {QStringLiteral("Spslcx"), makeForm<Spslcx>},
    };
    return table;
}

} // namespace stock
