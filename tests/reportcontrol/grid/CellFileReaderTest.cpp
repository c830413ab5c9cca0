// Cell texts of other report files: the CellText section read on its own, and one cell summed over
// the report files of a folder's immediate subfolders.
#include "reportcontrol/grid/file/CCellFileReader.h"

#include "platform/storage/CompoundFile.h"
#include "platform/text/Gbk.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vorlyn;

namespace {

// Writes v as four little-endian bytes, the integer form the CellText stream uses for row, column
// and text length.
void appendI32(QByteArray &out, qint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    out.append(raw, 4);
}

// Builds one CellText record: row, column and byte length as 32-bit integers, then the text bytes
// with no terminator, so record(1, 1, "ab") is 12 + 2 = 14 bytes.
QByteArray record(qint32 row, qint32 col, const QByteArray &text)
{
    QByteArray out;
    appendI32(out, row);
    appendI32(out, col);
    appendI32(out, qint32(text.size()));
    return out + text;
}

// A report file holding only its CellText section with these bytes (and another section that
// must not be read).
void writeReport(const QString &path, const QByteArray &cellTexts)
{
    storage::CompoundWriter file;
    {
        storage::StorageWriter root = file.root();
        {
            storage::StorageWriter formulas = root.createStorage(QStringLiteral("CellFormula"));
            // A record in a different storage: a reader that strayed outside CellText would see a
            // second text for cell (1, 1).
            formulas.createStream(QStringLiteral("streamCellFormula")).write(record(1, 1, "SUM(A2:A3)"));
        }
        storage::StorageWriter texts = root.createStorage(QStringLiteral("CellText"));
        texts.createStream(QStringLiteral("streamCellText")).write(cellTexts);
    }
    // The target folder may not exist yet, since the folder-sum test writes into shop1,
    // shop1/deeper and so on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    file.finishToFile(path);
}

} // namespace

TEST(CellFileReader, ReadsTextsWholeAndStopsAtABadLength)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.vo"));
    const QByteArray long300(300, 'x');
    // Four records in order: a GBK text, a 300-byte text, a second record for the same cell (2,
    // 3), and a text with a zero byte, of which only the part before the zero ("cut") is expected
    // back.
    QByteArray bytes = record(1, 1, text::toGbk(QStringLiteral("门店一"))) + record(2, 3, long300) +
                       record(2, 3, "second") + record(4, 4, QByteArray("cut\0after", 9));
    // A header with length -4 after the good records; reading stops there, so the (6, 6) record
    // behind it is never seen.
    QByteArray negative;
    appendI32(negative, 5);
    appendI32(negative, 5);
    appendI32(negative, -4);
    writeReport(path, bytes + negative + record(6, 6, "never"));

    CCellFileReader reader;
    ASSERT_TRUE(reader.OpenFile(path));
    // Both (2, 3) records are kept, so the count is 4 even though the lookup below returns only
    // the earlier one.
    EXPECT_EQ(reader.records().size(), 4u);
    EXPECT_EQ(reader.FindCellText(1, 1), QStringLiteral("门店一"));
    EXPECT_EQ(reader.FindCellText(2, 3), QString::fromLatin1(long300)); // the first record of the cell
    EXPECT_EQ(reader.FindCellText(4, 4), QStringLiteral("cut"));
    EXPECT_EQ(reader.FindCellText(6, 6), QString());
    EXPECT_EQ(reader.FindCellText(9, 9), QString());

    // A length past the format's cap ends the reading as well; an empty text too.
    writeReport(path, record(1, 1, "a") + record(1, 2, QByteArray(10240, 'y')) + record(1, 3, "b"));
    ASSERT_TRUE(reader.OpenFile(path));
    // Only "a" is kept: the 10240-byte length stops the reading before "b".
    EXPECT_EQ(reader.records().size(), 1u);
    writeReport(path, record(1, 1, "") + record(1, 2, "b"));
    ASSERT_TRUE(reader.OpenFile(path));
    // An empty text in the first record stops the reading at once, so "b" after it is lost too.
    EXPECT_TRUE(reader.records().empty());

    // A missing file makes OpenFile fail; Close still reports true afterwards.
    EXPECT_FALSE(reader.OpenFile(dir.filePath(QStringLiteral("missing.vo"))));
    EXPECT_TRUE(reader.Close());
}

TEST(CellFileReader, SumsOneCellOverTheImmediateSubfolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // Writes day.vo into root/folder with the single cell (2, 2) holding text.
    const auto report = [&](const QString &folder, const QByteArray &text) {
        writeReport(root + u'/' + folder + QStringLiteral("/day.vo"), record(2, 2, text));
    };
    report(QStringLiteral("shop1"), "1.5");
    report(QStringLiteral("shop2"), "2");
    // "abc" adds nothing: only shop1 and shop2 count, 1.5 + 2 = 3.5.
    report(QStringLiteral("shop3"), "abc");
    report(QStringLiteral("old.2019"), "100");      // a dotted name is not visited
    report(QStringLiteral("shop1/deeper"), "1000"); // nor a deeper folder
    writeReport(root + QStringLiteral("/day.vo"), record(2, 2, "10000")); // nor the root itself
    QDir(root).mkdir(QStringLiteral("empty"));

    CCellFileReader reader;
    // A parsed reference yields a three-decimal sum, even when no file or folder holds the cell
    // ("0.000"); a reference that does not parse ("2B", "B", empty) gives a plain "0". A trailing
    // slash and a lower-case reference give the same sum.
    struct Case {
        QString dir, cell;
        QString expected;
    } cases[] = {{root, QStringLiteral("B2"), QStringLiteral("3.500")},
                 {root + u'/', QStringLiteral("b2"), QStringLiteral("3.500")},
                 {root, QStringLiteral("A1"), QStringLiteral("0.000")},
                 {root, QStringLiteral("2B"), QStringLiteral("0")},
                 {root, QStringLiteral("B"), QStringLiteral("0")},
                 {root, QString(), QStringLiteral("0")},
                 {root + QStringLiteral("/none"), QStringLiteral("B2"), QStringLiteral("0.000")}};
    for (const Case &c : cases)
        EXPECT_EQ(reader.SumDir2(c.dir, QStringLiteral("day.vo"), c.cell), c.expected) << c.cell.toStdString();
    // SumDir takes the row and column as numbers; (2, 2) is B2, so the sum matches the SumDir2
    // cases.
    EXPECT_EQ(reader.SumDir(root, QStringLiteral("day.vo"), 2, 2), QStringLiteral("3.500"));
}
