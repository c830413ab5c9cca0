#include "management/reports/FormTable.h"

#include "management/reports/Gyscx.h"
#include "management/reports/Khcx.h"
#include "management/reports/Khqkcx.h"
#include "management/reports/Khqkfx.h"
#include "management/reports/Thcx.h"
#include "management/reports/Xscx.h"
#include "management/reports/Xshzcx.h"
#include "management/reports/Xsmxcx.h"
#include "management/reports/Xszhcx.h"
#include "management/reports/Zdcx.h"

namespace reports {

// One row per built form: {QStringLiteral("Name"), forms::makeForm<Name>}.
const forms::FormTable &formTable()
{
    using forms::makeForm;
    static const forms::FormTable table = {
        {QStringLiteral("Xscx"), makeForm<Xscx>},     {QStringLiteral("Zdcx"), makeForm<Zdcx>},
        {QStringLiteral("Thcx"), makeForm<Thcx>},     {QStringLiteral("Xsmxcx"), makeForm<Xsmxcx>},
        {QStringLiteral("Xshzcx"), makeForm<Xshzcx>}, {QStringLiteral("Xszhcx"), makeForm<Xszhcx>},
        {QStringLiteral("Gyscx"), makeForm<Gyscx>},   {QStringLiteral("Khcx"), makeForm<Khcx>},
        {QStringLiteral("Khqkcx"), makeForm<Khqkcx>}, {QStringLiteral("Khqkfx"), makeForm<Khqkfx>},
    };
    return table;
}

} // namespace reports
