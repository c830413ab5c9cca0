// A report file's records and a table of cells, both ways, without any window: what opening a
// report puts into a CellTable and what saving one takes out of it. A program that makes report
// templates builds a CellTable (cells, names, record range, formulas, fonts, borders) and writes it
// with saveReport; one that reads them calls openReport.
#pragma once

#include "reportcontrol/grid/file/ReportFileRecords.h"

#include <QString>

namespace vorlyn {

class CellTable;

// Rebuilds the table from the report's records: the table is reset to the header's shape with one
// ruler row and column, then every section is applied in the reader's order (formulas bound and
// computed as they are read, stored link lists replacing the formulas' own). False, and the table
// as it was, when the records hold no table (no rows or no columns). Takes the table's lock.
bool applyReport(CellTable &table, const ReportFileData &report);

// The table as a report file holds it, taken under the table's lock. The header's flags are those
// the table's header carries; a grid puts its live ones in.
ReportFileData snapshotReport(const CellTable &table);

// applyReport of a file read with readReportFile. Throws ReportFileError when the file is no
// report; false when it holds no table.
bool openReport(CellTable &table, const QString &path);
// writeReportFile of snapshotReport: the file whole or, on a ReportFileError, as it was.
void saveReport(const CellTable &table, const QString &path);

} // namespace vorlyn
