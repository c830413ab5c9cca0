#include "management/masterdata/FormTable.h"

#include "management/masterdata/Ckxxgl.h"
#include "management/masterdata/Jsfs.h"
#include "management/masterdata/Pzlb.h"
#include "management/masterdata/Sflb.h"
#include "management/masterdata/Spxx.h"
#include "management/masterdata/Spxx2.h"

namespace masterdata {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    static const forms::FormTable table = {
        {QStringLiteral("Spxx"), makeForm<Spxx>},
        {QStringLiteral("Spxx2"), makeForm<Spxx2>},
        {QStringLiteral("Pzlb"), makeForm<Pzlb>},
        {QStringLiteral("Sflb"), makeForm<Sflb>},
        {QStringLiteral("Jsfs"), makeForm<Jsfs>},
        {QStringLiteral("Ckxxgl"), makeForm<Ckxxgl>},
    };
    return table;
}

} // namespace masterdata
