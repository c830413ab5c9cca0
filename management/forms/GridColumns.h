// The columns of a grid that only shows rows: each as wide as its caption and the values it shows
// near the top, as far as the grid's width allows; when they do not all fit, the widest columns give
// way first, none below its caption. The widths follow the rows loaded and the grid's size until the
// operator drags a column himself.
#pragma once

class QTableView;

namespace forms {

void fitColumns(QTableView *grid);

} // namespace forms
