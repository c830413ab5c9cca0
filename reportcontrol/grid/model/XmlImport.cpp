/*
 * Reads a GBK-encoded XML document into a table, one section at a time. ImportXml walks the root's
 * children and passes each section to its reader. Named cells and addressed cells are set directly
 * under the table lock. Record rows stream through XmlRows into the shared record fill. Grouped,
 * multi-row and script sections go to the caller's hooks. The table lock is taken per section or
 * per step and is never held while a hook runs.
 */
#include "reportcontrol/grid/model/XmlImport.h"

#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/model/ComboLists.h"
#include "reportcontrol/grid/model/RecordFill.h"
#include "reportcontrol/xml/CXmlDoc.h"

#include "platform/text/Gbk.h"

#include <climits>
#include <mutex>
#include <optional>
#include <vector>

namespace vorlyn {

namespace {

// Element text arrives as GBK bytes and is decoded for every value read.
QString textOf(const CXmlDoc &doc) { return text::fromGbk(doc.GetElementText()); }

// The ROW elements of a ROWDATA section as records, read one at a time: each field is the text of
// the ROW's child whose tag is the field's name as written.
class XmlRows final : public RecordSource {
public:
    explicit XmlRows(CXmlDoc &doc) : doc_(doc) {}

    // Names are kept as GBK bytes so they compare directly with the raw tags. The index is the
    // name's place in that list, so every field must be asked for before the first record loads,
    // because load sizes each record to the names known then.
    int fieldIndex(const QString &name) override
    {
        names_.push_back(text::toGbk(name));
        return int(names_.size()) - 1;
    }
    bool atEnd() override
    {
        // Reads ahead lazily, once after each moveNext, so calling atEnd repeatedly never skips a
        // ROW.
        if (!loaded_ && !ended_)
            load();
        return ended_;
    }
    void moveNext() override { loaded_ = false; }
    // nullopt when the ROW has no child with that field's tag, which is distinct from an empty
    // text.
    std::optional<QString> fieldText(int index) override { return current_[size_t(index)]; }

private:
    void load()
    {
        // Elements other than ROW are passed over; reaching the end of the section sets ended_.
        while (doc_.FindElement()) {
            if (doc_.GetElementName().toUpper() != "ROW")
                continue;
            // Reset for each ROW, so a field missing from this record never keeps the previous
            // record's value.
            current_.assign(names_.size(), std::nullopt);
            doc_.EnterElement();
            while (doc_.FindElement()) {
                const QByteArray tag = doc_.GetElementName();
                // Every field with this tag takes the text. When a child repeats, the last one
                // wins.
                for (size_t i = 0; i < names_.size(); ++i)
                    if (names_[i] == tag)
                        current_[i] = textOf(doc_);
            }
            // Back at the section level, so the next FindElement looks for the next ROW.
            doc_.LeaveElement();
            loaded_ = true;
            return;
        }
        ended_ = true;
    }

    CXmlDoc &doc_;
    std::vector<QByteArray> names_;
    std::vector<std::optional<QString>> current_;
    bool loaded_ = false;
    bool ended_ = false;
};

void importAliasData(CellTable &table, CXmlDoc &doc)
{
    std::lock_guard lock(table.mutex());
    while (doc.FindElement()) {
        // The text goes to the alias's master cell, not to the named cell itself; unknown names
        // are ignored.
        if (const TableCell *cell = table.aliasCell(text::fromGbk(doc.GetElementName())))
            table.setCellText(cell->m_nMasterRow, cell->m_nMasterCol, textOf(doc));
    }
}

// A CELL lacking its ROW, COL or VALUE is skipped: it never takes the previous CELL's values.
void importCellData(CellTable &table, CXmlDoc &doc)
{
    std::lock_guard lock(table.mutex());
    while (doc.FindElement()) {
        if (doc.GetElementName().toUpper() != "CELL")
            continue;
        std::optional<QString> row, col, value;
        doc.EnterElement();
        while (doc.FindElement()) {
            // Child tags are compared in upper case, so "row" counts too. Unknown children are
            // ignored, and a repeated child keeps the last value.
            const QByteArray name = doc.GetElementName().toUpper();
            if (name == "ROW")
                row = textOf(doc);
            else if (name == "COL")
                col = textOf(doc);
            else if (name == "VALUE")
                value = textOf(doc);
        }
        doc.LeaveElement();
        if (!row || !col || !value)
            continue;
        // A text without leading digits gives 0, so "abc" means row 0; a number outside the table
        // is dropped by isValidCell.
        const int r = xmlNumber(*row);
        const int c = xmlNumber(*col);
        if (table.isValidCell(r, c))
            table.setCellText(r, c, *value);
    }
}

void importCommands(CXmlDoc &doc, const XmlImportHooks &hooks)
{
    // Each line ends with an empty comment, so that a line's own trailing text cannot join the next.
    QString script;
    while (doc.FindElement())
        if (doc.GetElementName().toUpper() == "COMMAND")
            script += textOf(doc) + QStringLiteral("'\r");
    // Runs once for the whole section, with an empty script when it held no COMMAND.
    if (hooks.runScript)
        hooks.runScript(script);
}

} // namespace

int xmlNumber(const QString &text)
{
    // Only spaces and tabs are skipped; a sign stops the scan, so "-5" gives 0.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        // Saturates, checked after each digit: "99999999999" gives INT_MAX, and n never grows past
        // INT_MAX times ten plus 9 inside qint64.
        if (n > INT_MAX)
            return INT_MAX;
    }
    return int(n);
}

bool FillRecordRangeFromXml(CellTable &table, CXmlDoc &doc, const XmlImportHooks &hooks)
{
    {
        std::lock_guard lock(table.mutex());
        // The check is made under the lock, but the lock is released before the fill runs.
        if (table.fieldNames().isEmpty() || !table.recordRangeSet())
            return false;
    }
    XmlRows rows(doc);
    RecordFillOptions options;
    options.autoMergeField = hooks.autoMergeField;
    options.byFieldName = true;
    const RecordFillResult result = fillRecordRange(table, rows, options);
    // A fill that stops before Done leaves the record count unchanged and skips loadDone.
    if (result.end != RecordFillResult::End::Done)
        return false;
    {
        std::lock_guard lock(table.mutex());
        table.recordRange().recordCount = result.records;
    }
    if (hooks.loadDone)
        hooks.loadDone(result.firstRow, result.lastRow);
    return true;
}

bool ImportXml(CellTable &table, const QByteArray &xml, const XmlImportHooks &hooks)
{
    CXmlDoc doc;
    doc.LoadDocument(xml);
    if (!doc.FindRootElement("Vorlyn"))
        return false;
    bool refused = false;
    // Once set, a refusal sticks: a later group section that succeeds does not clear it. groupRows
    // is still called each time.
    const auto fillGroup = [&] { refused = !hooks.groupRows(doc) || refused; };
    while (doc.FindElement()) {
        const QByteArray name = doc.GetElementName().toUpper();
        // Entered before choosing a reader, so each reader starts inside its section; the
        // LeaveElement below matches it for every name, known or not.
        doc.EnterElement();
        bool hasGroup = false, hasMultiRows = false;
        {
            std::lock_guard lock(table.mutex());
            // Read again for each section, so a section that attaches a group or multi-row report
            // changes how the sections after it are read.
            hasGroup = table.attachments().group.has_value();
            hasMultiRows = table.attachments().multiRows.has_value();
        }
        if (name == "ALIASDATA") {
            importAliasData(table, doc);
        } else if (name == "ROWDATA") {
            // ROWDATA goes to the multi-row hook when one is attached, to the record range when
            // neither is attached, and to the group hook otherwise.
            if (hasMultiRows) {
                if (hooks.multiRows)
                    hooks.multiRows(doc);
            } else if (!hasGroup) {
                FillRecordRangeFromXml(table, doc, hooks);
            } else if (hooks.groupRows) {
                fillGroup();
            }
        } else if (name == "COMMANDS") {
            importCommands(doc, hooks);
        } else if (name == "CELLDATA") {
            importCellData(table, doc);
        } else if (name == "COMBOBOX") {
            std::lock_guard lock(table.mutex());
            importComboBoxData(table, doc);
        } else if (name == "GROUP_ROWDATA") {
            if (hasGroup && hooks.groupRows)
                fillGroup();
        } else if (name == "MULTI_ROWS") {
            if (hasMultiRows && hooks.multiRows)
                hooks.multiRows(doc);
        }
        doc.LeaveElement();
    }
    // Only a refused group section makes the result false; a record fill that returns false does
    // not.
    return !refused;
}

} // namespace vorlyn
