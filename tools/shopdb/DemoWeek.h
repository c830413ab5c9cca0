// The demo shop's week of sales, closed day by day through the back office's daily posting, so
// that every report of the demo shop has figures on its first start.
#pragma once

#include "shared/schema/Shop.h"

namespace demoshop {

// Lays out the week of sales before the business date of a shop laid out with its demo data, each
// day followed by its posting, as the back office would have closed it once both tills had ended
// it: the income and cost statistics, the stock, the stock status and the customer accounts hold
// the week, and the business date and the tills' dates end where they were. A posting that fails
// throws its db::Error.
void postDemoWeek(const schema::ShopFolders &folders, int tills);

} // namespace demoshop
