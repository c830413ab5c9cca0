/*
 * Keeps the categories that hand over change in one fixed array, which both the membership test
 * and the list of texts read, so the two cannot disagree.
 */
#include "shared/PayCategories.h"

#include <algorithm>
#include <array>

namespace helpers {
namespace {

constexpr std::array<int, 3> ChangeCategories = {1, 4, 5};

} // namespace

bool handsOverChange(int category)
{
    return std::find(ChangeCategories.begin(), ChangeCategories.end(), category) != ChangeCategories.end();
}

QStringList changeCategories()
{
    QStringList texts;
    for (int category : ChangeCategories)
        texts << QString::number(category);
    return texts;
}

} // namespace helpers
