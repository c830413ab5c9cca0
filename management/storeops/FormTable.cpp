#include "management/storeops/FormTable.h"

#include "management/storeops/Postj.h"

namespace storeops {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    static const forms::FormTable table = {
        {QStringLiteral("Postj"), makeForm<Postj>},
    };
    return table;
}

} // namespace storeops
