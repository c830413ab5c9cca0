/*
 * Maps each form name of the reports area to the factory of its class, so a form can be opened by
 * name alone. Each key is spelled exactly as the class it makes. Only forms that open on their own
 * have a row; result, print and chart windows such as Cbmxcx2, Khqkcx2 or Nxstjt12 are made by
 * their criteria forms instead.
 */
#include "management/reports/FormTable.h"

#include "management/reports/Cbhzcx.h"
#include "management/reports/Cbmxcx.h"
#include "management/reports/Gyscx.h"
#include "management/reports/Khcx.h"
#include "management/reports/Khqkcx.h"
#include "management/reports/Khqkfx.h"
#include "management/reports/Nxstjt11.h"
#include "management/reports/Nxstjt21.h"
#include "management/reports/Rxstjt11.h"
#include "management/reports/Rxstjt21.h"
#include "management/reports/Srcx.h"
#include "management/reports/Srhzcx.h"
#include "management/reports/Srmxcx.h"
#include "management/reports/Thcx.h"
#include "management/reports/Times.h"
#include "management/reports/Xscx.h"
#include "management/reports/Xshzcx.h"
#include "management/reports/Xsmxcx.h"
#include "management/reports/Xszhcx.h"
#include "management/reports/Yxstjt11.h"
#include "management/reports/Yxstjt21.h"
#include "management/reports/Zdcx.h"

namespace reports {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    // A function-local static: under C++11 rules it is built once, on the first call, and that
    // start-up is safe across threads; every later call gets the same table.
    static const forms::FormTable table = {
        {QStringLiteral("Xscx"), makeForm<Xscx>},     {QStringLiteral("Zdcx"), makeForm<Zdcx>},
        {QStringLiteral("Thcx"), makeForm<Thcx>},     {QStringLiteral("Xsmxcx"), makeForm<Xsmxcx>},
        {QStringLiteral("Xshzcx"), makeForm<Xshzcx>}, {QStringLiteral("Xszhcx"), makeForm<Xszhcx>},
        {QStringLiteral("Gyscx"), makeForm<Gyscx>},   {QStringLiteral("Khcx"), makeForm<Khcx>},
        {QStringLiteral("Khqkcx"), makeForm<Khqkcx>}, {QStringLiteral("Khqkfx"), makeForm<Khqkfx>},
        {QStringLiteral("Times"), makeForm<Times>},   {QStringLiteral("Srcx"), makeForm<Srcx>},
        {QStringLiteral("Srmxcx"), makeForm<Srmxcx>}, {QStringLiteral("Srhzcx"), makeForm<Srhzcx>},
        {QStringLiteral("Cbmxcx"), makeForm<Cbmxcx>}, {QStringLiteral("Cbhzcx"), makeForm<Cbhzcx>},
        {QStringLiteral("Rxstjt11"), makeForm<Rxstjt11>}, {QStringLiteral("Rxstjt21"), makeForm<Rxstjt21>},
        {QStringLiteral("Yxstjt11"), makeForm<Yxstjt11>}, {QStringLiteral("Yxstjt21"), makeForm<Yxstjt21>},
        {QStringLiteral("Nxstjt11"), makeForm<Nxstjt11>}, {QStringLiteral("Nxstjt21"), makeForm<Nxstjt21>},
    };
    // The reference stays valid until the program ends, so callers may keep it.
    return table;
}

} // namespace reports
