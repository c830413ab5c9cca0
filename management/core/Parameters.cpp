/*
 * Reads the shop's parameter texts into the values kept: dates rewritten, code lengths held within
 * bounds, codes trimmed and upper-cased.
 */
#include "management/core/Parameters.h"

#include "management/forms/Dates.h"
#include "platform/text/Number.h"
#include "shared/TextWidth.h"

#include <algorithm>
#include <cmath>

namespace parameters {

std::optional<QString> businessDate(const QString &text)
{
    const std::optional<QDate> date = forms::readDate(text);
    if (!date)
        return std::nullopt;
    return forms::dateText(*date);
}

short goodsCodeLength(const QString &text, Bounds bounds)
{
    double number = text::leadingNumber(text);
    if (std::isnan(number))
        number = 0;
    // Clamped before the cast to short, so "7.9" with EditedLength gives 6. A NaN has already
    // become 0.
    const double held = std::clamp(std::trunc(number), double(bounds.low), double(bounds.high));
    return short(held);
}

QString goodsCodeRule(const QString &text) { return text.trimmed(); }

QString upperCode(const QString &text) { return text.trimmed().toUpper(); }

std::optional<QString> typedBranchCode(const QString &text)
{
    const QString code = upperCode(text);
    // A cut to width four that gives fewer than four characters means the text was short or held a
    // double-width character.
    if (helpers::CutToWidth(code, 4).size() != 4)
        return std::nullopt;
    return code.left(4);
}

} // namespace parameters
