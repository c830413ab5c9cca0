#include "management/reports/Cbmxcx.h"

#include "management/reports/Cbmxcx2.h"

namespace {

// The first box is tested as typed (a box of blanks is a bad date), and its message has no "！".
forms::DateRangeMessages checks()
{
    forms::DateRangeMessages messages = reports::DateChecks{QStringLiteral("统计"), QStringLiteral("格式")}.messages();
    messages.emptyBegin = QStringLiteral("请输入统计开始日期");
    messages.blankIsEmpty = false;
    return messages;
}

} // namespace

Cbmxcx::Cbmxcx(QWidget *parent)
    : reports::PostedDaysCriteria(QStringLiteral("Cbmxcx"), QStringLiteral("成本明细查询"), checks(), parent)
{
}

std::unique_ptr<reports::QueryResultForm> Cbmxcx::printForm() { return std::make_unique<Cbmxcx2>(*this); }
