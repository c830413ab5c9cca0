// Report data pushed in as XML: a document whose root element is Vorlyn and whose sections fill
// named cells (ALIASDATA), cells by address (CELLDATA), the record range (ROWDATA), grouped and
// multi-row reports (GROUP_ROWDATA, MULTI_ROWS), combo-box lists (COMBOBOX), or run script lines
// (COMMANDS). Section names are compared in any case; the root, field and alias names as written.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace vorlyn {

class CellTable;
class CXmlDoc;

// What the import leaves to its caller: running script lines, telling that the record range was
// filled, and the grouped and multi-row fills (the document positioned in their section). The
// grouped fill answers false when it refuses its section (no ORDER_FIELD).
struct XmlImportHooks {
    std::function<void(const QString &script)> runScript;
    std::function<void(int firstRow, int lastRow)> loadDone;
    std::function<bool(CXmlDoc &doc)> groupRows;
    std::function<void(CXmlDoc &doc)> multiRows;
    // The field whose runs of equal values the record fill merges; empty: none.
    QString autoMergeField;
};

// Imports the document (GBK text). False when it does not parse, its root is not Vorlyn or the
// grouped fill refused its section; what the sections did stays either way.
bool ImportXml(CellTable &table, const QByteArray &xml, const XmlImportHooks &hooks);

// The ROWDATA section at the document's cursor into the record range: one ROW per record, its
// children by field name; the range then holds exactly one row per record (one emptied row for
// none) and the record count is the number of ROWs. False when the range has no fields.
bool FillRecordRangeFromXml(CellTable &table, CXmlDoc &doc, const XmlImportHooks &hooks);

// A decimal number at the start of a text after blanks, 0 when there is none.
int xmlNumber(const QString &text);

} // namespace vorlyn
