// The report table as a spreadsheet workbook (Office Open XML), written by libxlsxwriter: the body
// cells at the grid's own cell names with their merges, sizes, alignment, fonts, colours, right and
// bottom borders and formulas, gridlines hidden and the panes frozen after the non-scrolling rows
// and columns. A name ending in ".xls" holds the same newer format: the file is exactly the name
// given.
#pragma once

#include <QString>

namespace vorlyn {

class CellTable;

// A sheet name the format accepts: without []:*?/\, no apostrophe at either end, at most 31
// characters, "Sheet1" when nothing is left.
QString SheetNameFor(const QString &title);

// Writes the workbook; the file appears whole or not at all. False when it could not be written.
bool ExportToExcel(const CellTable &table, const QString &fileName, const QString &sheetName);

} // namespace vorlyn
