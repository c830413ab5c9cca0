#include "management/masterdata/FormTable.h"

namespace masterdata {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    static const forms::FormTable table = {};
    return table;
}

} // namespace masterdata
