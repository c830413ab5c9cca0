// Cell texts of another report file, read without opening it in a grid: only its CellText section
// is read; formats, formulas and the rest of that file are ignored. Also adds up one cell of the
// same-named report file over the immediate subfolders of a folder (one per shop or per month).
#pragma once

#include <QString>

#include <vector>

namespace vorlyn {

struct CellFileText {
    qint32 row = 0;
    qint32 col = 0;
    qint32 length = 0; // the byte length the file gave
    QString text;
};

class CCellFileReader {
public:
    virtual ~CCellFileReader() = default;

    // Forgets what was read, then reads the file's cell texts. False when the file or its
    // CellText section cannot be opened (nothing is kept then).
    bool OpenFile(const QString &fileName);
    // The text of the first record at (row, col); empty when none.
    QString FindCellText(int row, int col) const;
    bool Close();
    const std::vector<CellFileText> &records() const { return records_; }

    // The sum of the cell (row, col) of `fileName` in every immediate subfolder of rootDir whose
    // name has no dot, each text read by its leading number; "%.3f" in the C locale.
    QString SumDir(const QString &rootDir, const QString &fileName, int row, int col);
    // The same with the cell named as "A1"; "0" for a name that does not start with a letter or
    // holds no digit.
    QString SumDir2(const QString &rootDir, const QString &fileName, const QString &rowCol);

private:
    std::vector<CellFileText> records_;
};

} // namespace vorlyn
