/*
 * Maps the name of each card and promotion form to the factory that builds it, so the main menu
 * can open these forms by name.
 */
#include "management/cards/FormTable.h"

#include "management/cards/Billsales.h"
#include "management/cards/Cxtime.h"
#include "management/cards/Hoursales.h"
#include "management/cards/Pass_czk.h"
#include "management/cards/Yktczcx.h"
#include "management/cards/Yktczgl.h"
#include "management/cards/Yktgl.h"
#include "management/cards/Yktjfzpgl.h"
#include "management/cards/Yktjfzplq.h"
#include "management/cards/Zpcx.h"

namespace cards {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    // Built once, on the first call. For the promotion forms shown here, each name is the same
    // text the form's constructor sets as its object name.
    static const forms::FormTable table = {
        {QStringLiteral("Cxtime"), makeForm<Cxtime>},
        {QStringLiteral("Hoursales"), makeForm<Hoursales>},
        {QStringLiteral("Zpcx"), makeForm<Zpcx>},
        {QStringLiteral("Billsales"), makeForm<Billsales>},
        {QStringLiteral("Yktgl"), makeForm<Yktgl>},
        {QStringLiteral("Yktczgl"), makeForm<Yktczgl>},
        {QStringLiteral("Yktczcx"), makeForm<Yktczcx>},
        {QStringLiteral("Yktjfzpgl"), makeForm<Yktjfzpgl>},
        {QStringLiteral("Yktjfzplq"), makeForm<Yktjfzplq>},
        {QStringLiteral("Pass_czk"), makeForm<Pass_czk>},
    };
    return table;
}

} // namespace cards
