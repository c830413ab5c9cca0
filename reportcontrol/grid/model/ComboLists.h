// Combo-box lists read from the XML text that reports and XML data carry them in.
#pragma once

namespace vorlyn {

class CellTable;
class CXmlDoc;

// The COMBOBOX element at the document's cursor: every CELL element gives the cell its alias names a
// new list with the rows that follow. A CELL whose alias names no cell changes no list.
void importComboBoxData(CellTable &table, CXmlDoc &doc);

} // namespace vorlyn
