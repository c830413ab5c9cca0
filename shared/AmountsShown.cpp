/*
 * Spells the amount, shows any refusal in a message box titled "人民币" over no parent window, and
 * returns the spelled text either way.
 */
#include "shared/Amounts.h"

#include "platform/ui/Ui.h"

namespace helpers {
namespace {

QString shown(const Spelled &spelled)
{
    if (!spelled.refusal.isEmpty())
        ui::message(nullptr, spelled.refusal, QStringLiteral("人民币"), ui::Buttons::Ok);
    return spelled.text;
}

} // namespace

QString CapitalDigits(db::Currency amount, int n, int d) { return shown(SpellDigits(amount, n, d)); }

QString AmountInWords(db::Currency amount) { return shown(SpellAmount(amount)); }

} // namespace helpers
