/*
 * Maps each master-data form name to a factory that builds that form, for the main menu to look up
 * by name. Each key is the name of the class its factory builds.
 */
#include "management/masterdata/FormTable.h"

#include "management/masterdata/Ckxxgl.h"
#include "management/masterdata/Fjzkgl.h"
#include "management/masterdata/Gyslb.h"
#include "management/masterdata/Gysxx.h"
#include "management/masterdata/Jsfs.h"
#include "management/masterdata/Khzk.h"
#include "management/masterdata/Pzlb.h"
#include "management/masterdata/Sctmcxx.h"
#include "management/masterdata/Sflb.h"
#include "management/masterdata/Shop.h"
#include "management/masterdata/Spxx.h"
#include "management/masterdata/Spxx2.h"
#include "management/masterdata/Tztjxx.h"
#include "management/masterdata/Zjmgl.h"

namespace masterdata {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    // A function-local static: the fourteen rows are built on the first call, and every later call
    // returns the same table. Adding a form means a row here and its header above.
    static const forms::FormTable table = {
        {QStringLiteral("Spxx"), makeForm<Spxx>},
        {QStringLiteral("Spxx2"), makeForm<Spxx2>},
        {QStringLiteral("Pzlb"), makeForm<Pzlb>},
        {QStringLiteral("Sflb"), makeForm<Sflb>},
        {QStringLiteral("Jsfs"), makeForm<Jsfs>},
        {QStringLiteral("Ckxxgl"), makeForm<Ckxxgl>},
        {QStringLiteral("Shop"), makeForm<Shop>},
        {QStringLiteral("Gysxx"), makeForm<Gysxx>},
        {QStringLiteral("Gyslb"), makeForm<Gyslb>},
        {QStringLiteral("Khzk"), makeForm<Khzk>},
        {QStringLiteral("Fjzkgl"), makeForm<Fjzkgl>},
        {QStringLiteral("Tztjxx"), makeForm<Tztjxx>},
        {QStringLiteral("Zjmgl"), makeForm<Zjmgl>},
        {QStringLiteral("Sctmcxx"), makeForm<Sctmcxx>},
    };
    return table;
}

} // namespace masterdata
