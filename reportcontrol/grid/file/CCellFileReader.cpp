/*
 * Reads a compound file's "CellText" storage into an in-memory list of row, column and text
 * records. OpenFile fills the list, FindCellText searches it, and Close empties it, so lookups
 * only find records after a successful OpenFile. SumDir opens the same file name under each
 * subfolder of a root with its own reader. It adds up the leading number of one cell from each,
 * and SumDir2 does the same for a cell given by its name.
 */
#include "reportcontrol/grid/file/CCellFileReader.h"

#include "reportcontrol/grid/model/CCalcFormula.h"
#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/file/ReportFileRecords.h"

#include "platform/storage/CompoundFile.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QtEndian>

#include <cstdlib>

namespace vorlyn {

bool CCellFileReader::OpenFile(const QString &fileName)
{
    // Clearing first means a failed open leaves no records from an earlier file.
    records_.clear();
    std::optional<QByteArray> stream;
    // Any exception from opening the storage counts as a failed open.
    try {
        const storage::StorageReader file = storage::StorageReader::openFile(fileName);
        const std::optional<storage::StorageReader> section = file.storage(QStringLiteral("CellText"));
        if (!section)
            return false;
        stream = section->stream(QStringLiteral("streamCellText"));
    } catch (const std::exception &) {
        return false;
    }
    if (!stream)
        return true; // the section is there and holds no texts
    // Records of row, column, byte length and text, read whole; a short read, an empty text, a
    // negative length or one beyond the format's text cap ends the reading.
    const QByteArray &bytes = *stream;
    qsizetype pos = 0;
    // Reads four bytes as a little-endian integer and advances pos. It returns false, leaving pos
    // unchanged, when fewer than four bytes remain.
    const auto i32 = [&](qint32 &out) {
        if (bytes.size() - pos < 4)
            return false;
        out = qFromLittleEndian<qint32>(bytes.constData() + pos);
        pos += 4;
        return true;
    };
    for (;;) {
        CellFileText r;
        // A bad record stops the loop but still returns true, with the records before it kept. For
        // example, length 5 with only 3 bytes left ends the read there.
        if (!i32(r.row) || !i32(r.col) || !i32(r.length) || r.length <= 0 || r.length > kReportTextCap ||
            bytes.size() - pos < r.length)
            break;
        QByteArray text(bytes.constData() + pos, r.length);
        pos += r.length;
        // The text stops at its first NUL, so the bytes "12\0\0" give "12" before GBK decoding.
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        r.text = text::fromGbk(text);
        records_.push_back(std::move(r));
    }
    return true;
}

QString CCellFileReader::FindCellText(int row, int col) const
{
    // Linear scan in file order: with duplicate positions the first record wins, and no match
    // gives an empty string.
    for (const CellFileText &r : records_)
        if (r.row == row && r.col == col)
            return r.text;
    return QString();
}

bool CCellFileReader::Close()
{
    records_.clear();
    return true;
}

QString CCellFileReader::SumDir(const QString &rootDir, const QString &fileName, int row, int col)
{
    QString root = rootDir;
    // Only one trailing separator is removed. A root of just "\\" becomes empty and then falls
    // back to "/".
    if (root.endsWith(u'\\') || root.endsWith(u'/'))
        root.chop(1);
    double total = 0;
    const QDir dir(root.isEmpty() ? QStringLiteral("/") : root);
    // Hidden folders are included and visited in name order.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (name.contains(u'.'))
            continue; // only names without an extension, as the folder pattern "*." finds them
        CCellFileReader reader;
        // A folder whose file cannot be opened, or lacks the CellText storage, adds nothing to the
        // total.
        if (!reader.OpenFile(dir.filePath(name + u'/' + fileName)))
            continue;
        total += formulaValue(reader.FindCellText(row, col), nullptr); // its leading number, 0 for none
    }
    // Three decimals are always written, so a total of 12.5 gives "12.500".
    return QString::number(total, 'f', 3); // the C locale's point, whatever LC_NUMERIC says
}

QString CCellFileReader::SumDir2(const QString &rootDir, const QString &fileName, const QString &rowCol)
{
    // Splits a name such as "b12" at its first digit, giving letters "B" for the column and 12 for
    // the row. A name that doesn't start with a letter, or has no digit, gives "0".
    if (rowCol.isEmpty() || !rowCol.at(0).isLetter())
        return QStringLiteral("0");
    qsizetype digit = -1;
    for (qsizetype i = 0; i < rowCol.size(); ++i)
        if (rowCol.at(i).isDigit()) {
            digit = i;
            break;
        }
    if (digit < 0)
        return QStringLiteral("0");
    const int col = names::lettersToColumn(rowCol.left(digit).toUpper());
    // atoi stops at the first non-digit, so "B12X" still reads row 12.
    const int row = std::atoi(rowCol.mid(digit).toLatin1().constData());
    return SumDir(rootDir, fileName, row, col);
}

} // namespace vorlyn
