// The forms of master data (goods, categories, codes, payment methods, warehouses, branches, suppliers, customers, discount tiers) that the main menu opens, by form name.
#pragma once

#include "shared/FormTable.h"

namespace masterdata {

const forms::FormTable &formTable();

} // namespace masterdata
