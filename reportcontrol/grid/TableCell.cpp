#include "reportcontrol/grid/TableCell.h"

namespace vorlyn {

// Out of line so that the hyperlink type need not be complete where cells are used.
TableCell::~TableCell() = default;

} // namespace vorlyn
