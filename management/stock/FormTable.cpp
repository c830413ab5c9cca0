#include "management/stock/FormTable.h"

#include "management/stock/Kcxe.h"
#include "management/stock/Tzckd.h"
#include "management/stock/Tzdbd.h"
#include "management/stock/Tzrkd.h"

namespace stock {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    static const forms::FormTable table = {
        {QStringLiteral("Tzrkd"), makeForm<Tzrkd>},
        {QStringLiteral("Tzckd"), makeForm<Tzckd>},
        {QStringLiteral("Tzdbd"), makeForm<Tzdbd>},
        {QStringLiteral("Kcxe"), makeForm<Kcxe>},
    };
    return table;
}

} // namespace stock
