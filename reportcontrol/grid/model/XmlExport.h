// Cell values, named-cell values and record rows of a report table as XML text: one section, no
// declaration, no root element, no line breaks. Texts carry "&", "<" and ">" as entities, so that
// any text comes back exactly through the import (the report's XML reader decodes them).
#pragma once

#include <QString>

namespace vorlyn {

class CellTable;

// Type 0 the cells (CELLDATA), 1 the named cells (ALIASDATA), 2 the record rows (ROWDATA; the
// current record row ends on the last record written); any other type an empty text. Empty too
// when no item is written.
QString ExportXml(CellTable &table, int type);

// "&", "<" and ">" of a text as entities.
QString xmlEscaped(const QString &text);

} // namespace vorlyn
