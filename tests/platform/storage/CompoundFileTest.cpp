/*
 * Tests the compound-file layer by writing files with CompoundWriter and reading them back through
 * StorageReader, from memory and from disk. sampleFile builds one nested layout of storages and
 * streams that several tests share. readStream turns a missing storage or stream into a marker
 * string, so a failed comparison shows what was absent. Other tests cover the external gsf tool's
 * view of a written file and a save that replaces an existing file without leftovers. The rest
 * cover storage::Error messages for each failure, and refusing damaged, oversized or looping
 * directories before they are read.
 */
#include "platform/storage/CompoundFile.h"

#include "tests/support/CraftedFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using storage::CompoundWriter;
using storage::StorageReader;

namespace {

// A small stream, one of a few big blocks, and an empty one: small streams live in the file's
// mini stream, big ones in sectors of their own.
const QByteArray kSmall("records");
// At 70003 bytes this stream spans many sectors, so reading it back follows a long sector chain.
const QByteArray kBig = QByteArray(70000, 'x') + QByteArray("end");

QByteArray sampleFile()
{
    CompoundWriter file;
    auto root = file.root();
    {
        auto table = root.createStorage(QStringLiteral("TableProperty"));
        auto stream = table.createStream(QStringLiteral("StreamTableProperty"));
        // Writing in two pieces checks that successive writes append to the stream.
        stream.write(kSmall.left(3));
        stream.write(kSmall.mid(3));
    }
    {
        auto cells = root.createStorage(QStringLiteral("CellText"));
        cells.createStream(QStringLiteral("streamCellText")).write(kBig);
        auto inner = cells.createStorage(QStringLiteral("Inner"));
        // The stream is closed without a write, so it must exist and read back empty rather than
        // be missing.
        inner.createStream(QStringLiteral("Empty")).close();
    }
    // finish returns the whole compound file as bytes, which openMemory reads in the tests.
    return file.finish();
}

QByteArray readStream(const StorageReader &root, const QString &storage, const QString &stream)
{
    const auto sub = root.storage(storage);
    if (!sub)
        return "(no storage)";
    const auto bytes = sub->stream(stream);
    // Both markers differ from every stored value, so a lookup failure can never pass for a match.
    return bytes ? *bytes : QByteArray("(no stream)");
}

} // namespace

TEST(CompoundFile, WrittenStoragesAndStreamsReadBack)
{
    const StorageReader root = StorageReader::openMemory(sampleFile());
    // Only the two top-level storages count; Inner is a level down inside CellText.
    EXPECT_EQ(root.entryNames().size(), 2);
    EXPECT_TRUE(root.entryNames().contains(QStringLiteral("TableProperty")));
    EXPECT_EQ(readStream(root, QStringLiteral("TableProperty"), QStringLiteral("StreamTableProperty")), kSmall);
    EXPECT_EQ(readStream(root, QStringLiteral("CellText"), QStringLiteral("streamCellText")), kBig);
    const auto inner = root.storage(QStringLiteral("CellText"))->storage(QStringLiteral("Inner"));
    ASSERT_TRUE(inner);
    // The optional must hold an empty array; an absent stream would compare unequal.
    EXPECT_EQ(inner->stream(QStringLiteral("Empty")), QByteArray());

    // Names are found as they are written; a storage is no stream and a stream no storage.
    EXPECT_FALSE(root.storage(QStringLiteral("Missing")));
    // TableProperty is a storage, so looking it up as a stream yields nothing.
    EXPECT_FALSE(root.stream(QStringLiteral("TableProperty")));
    EXPECT_FALSE(root.storage(QStringLiteral("CellText"))->storage(QStringLiteral("streamCellText")));
}

TEST(CompoundFile, FileOnDiskIsACompoundFileToOtherReaders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.vO"));
    CompoundWriter file;
    file.root().createStorage(QStringLiteral("TableProperty")).createStream(QStringLiteral("StreamTableProperty")).write(kSmall);
    file.finishToFile(path);

    QProcess gsf;
    // The gsf command from libgsf reads the file independently of StorageReader. If it cannot be
    // started, waitForFinished returns false and the test stops.
    gsf.start(QStringLiteral("gsf"), {QStringLiteral("list"), path});
    ASSERT_TRUE(gsf.waitForFinished());
    EXPECT_EQ(gsf.exitCode(), 0) << gsf.readAllStandardError().constData();
    const QString listing = QString::fromUtf8(gsf.readAllStandardOutput());
    // gsf lists a nested stream by its path through the storages, joined with a slash.
    EXPECT_TRUE(listing.contains(QStringLiteral("TableProperty/StreamTableProperty"))) << listing.toStdString();

    EXPECT_EQ(readStream(StorageReader::openFile(path), QStringLiteral("TableProperty"), QStringLiteral("StreamTableProperty")),
              kSmall);
}

TEST(CompoundFile, SavingReplacesTheOldFileWholeAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.vO"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is 200000 bytes, far larger than the new one. A save that wrote over it
        // without truncating would fail the size check below.
        old.write(QByteArray(200000, 'o'));
    }
    CompoundWriter file;
    file.root().createStorage(QStringLiteral("A")).createStream(QStringLiteral("a")).write("1");
    file.finishToFile(path);
    EXPECT_EQ(readStream(StorageReader::openFile(path), QStringLiteral("A"), QStringLiteral("a")), "1");
    EXPECT_LT(QFileInfo(path).size(), 200000);
    // Only the target remains in the folder, so nothing written on the way to it is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.vO")});
}

TEST(CompoundFile, FailuresAreErrorsWithAMessage)
{
    QTemporaryDir dir;
    // The lambda returns the message of a thrown storage::Error, or "(no error)", so a missing
    // throw shows in the comparison.
    auto message = [](auto &&f) {
        try {
            f();
        } catch (const storage::Error &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    const QString missing = dir.filePath(QStringLiteral("missing.vO"));
    EXPECT_EQ(message([&] { StorageReader::openFile(missing); }), QStringLiteral("The file %1 does not exist.").arg(missing));
    const QString text = dir.filePath(QStringLiteral("text.vO"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html>404 Not Found</html>");
    }
    EXPECT_EQ(message([&] { StorageReader::openFile(text); }), QStringLiteral("The file %1 is no compound file.").arg(text));
    // Empty bytes are refused as no compound file, with the memory form of the message.
    EXPECT_EQ(message([] { StorageReader::openMemory(QByteArray()); }), QStringLiteral("The data are no compound file."));

    const QString noFolder = dir.filePath(QStringLiteral("no/such/folder/report.vO"));
    EXPECT_TRUE(message([&] {
                    CompoundWriter file;
                    file.finishToFile(noFolder);
                }).startsWith(QStringLiteral("The file %1 cannot be created").arg(noFolder)));
    // A failed save must leave no file at the target path.
    EXPECT_FALSE(QFileInfo::exists(noFolder));

    CompoundWriter file;
    auto root = file.root();
    // The refused names are the empty name, path separators, colon, exclamation mark, and a
    // 34-character name over the 31-character limit.
    for (const char *bad : {"", "a/b", "a\\b", "a:b", "a!b", "ThisNameIsLongerThanThirtyOneChars"})
        EXPECT_TRUE(message([&] { root.createStream(QString::fromLatin1(bad)); }).contains(QStringLiteral("no valid")))
            << bad;
}

TEST(CompoundFile, DamagedStreamSizeIsNeverAllocated)
{
    QByteArray bytes = sampleFile();
    // The directory entry of "streamCellText": its name in UTF-16, the size at offset 120.
    QByteArray name;
    // Directory names are stored in UTF-16LE, so each ASCII byte is followed by a zero byte.
    for (char c : QByteArray("streamCellText"))
        name += c, name += '\0';
    const qsizetype entry = bytes.indexOf(name);
    // ASSERT_GT also stops the test when indexOf returns -1 because the name was not found.
    ASSERT_GT(entry, 0);
    const quint32 huge = 0x7FFFFF00;
    // Writing 0x7FFFFF00 (2147483392, about 2 GiB) as the size makes the entry claim far more data
    // than the file holds.
    std::memcpy(bytes.data() + entry + 120, &huge, 4);

    // The entry is left out (libgsf drops it with a warning) or reading it is an error.
    try {
        const StorageReader root = StorageReader::openMemory(bytes);
        const auto cells = root.storage(QStringLiteral("CellText"));
        // A missing CellText storage also counts as the stream being absent.
        const auto stream = cells ? cells->stream(QStringLiteral("streamCellText")) : std::nullopt;
        EXPECT_FALSE(stream) << "the damaged size was read";
    } catch (const storage::Error &) {
    }
}

TEST(CompoundFile, ADirectoryTooLargeOrTooDeepIsRefusedBeforeItIsRead)
{
    // Within the limits, from memory and from a file alike.
    QTemporaryDir dir;
    // openBoth writes the bytes to one file and opens them from memory and then from that file.
    // For each opening it walks down the first entry of every level, and it collects the error
    // messages, so an empty list means both openings succeeded.
    const auto openBoth = [&](const QByteArray &bytes) {
        const QString path = dir.filePath(QStringLiteral("chain.vO"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        f.close();
        QStringList failures;
        for (const bool fromFile : {false, true}) {
            try {
                const StorageReader root = fromFile ? StorageReader::openFile(path) : StorageReader::openMemory(bytes);
                std::optional<StorageReader> deepest = root;
                // The walk ends at a storage with no entries or when a lookup returns nothing.
                while (deepest && !deepest->entryNames().isEmpty())
                    deepest = deepest->storage(deepest->entryNames().front());
            } catch (const storage::Error &e) {
                failures << e.message();
            }
        }
        return failures;
    };
    // A chain of 200, with either value of the flag, lies within the limits and must open both
    // ways.
    EXPECT_EQ(openBoth(testing_support::chainOfStorages(200, true)).join(u'|').toStdString(), "");
    EXPECT_EQ(openBoth(testing_support::chainOfStorages(200, false)).join(u'|').toStdString(), "");

    // A chain of 50 000 nested storages overflowed the stack inside libgsf; one of 300 lies
    // beyond the depth a reader follows.
    const struct {
        quint32 entries;
        const char *problem;
    } refused[] = {{50000, "its directory has more than 4096 entries."}, {300, "its directory is nested more than 256 deep."}};
    for (const auto &r : refused) {
        for (const bool nested : {true, false}) {
            const QStringList messages = openBoth(testing_support::chainOfStorages(r.entries, nested));
            // Both openings must fail, memory first and then file, matching the order of the loop
            // in openBoth.
            ASSERT_EQ(messages.size(), 2) << r.entries;
            // The memory message begins "The data is" and the file message names the path. The
            // problem text after the colon is the same for both.
            EXPECT_EQ(messages[0].toStdString(), std::string("The data is a damaged compound file: ") + r.problem);
            EXPECT_EQ(messages[1].toStdString(),
                      QStringLiteral("The file %1 is a damaged compound file: ").arg(dir.filePath(QStringLiteral("chain.vO"))).toStdString()
                          + r.problem);
        }
    }

    // A link back to an entry already met is damage, not a loop.
    QByteArray looped = testing_support::chainOfStorages(3, true);
    const quint32 back = 1;
    std::memcpy(looped.data() + 512 * 2 + 3 * 128 + 0x4C, &back, 4);
    // Two messages means both openings refused the looped link, whatever the wording.
    EXPECT_EQ(openBoth(looped).size(), 2);

    // The directory's chain of sectors led back to its start in the allocation table: followed
    // round and round, each turn read again, until the entries ran out. It is a loop at the first
    // sector met twice. (200 storages: the table in sector 0, the directory in sectors 1 to 51.)
    QByteArray circular = testing_support::chainOfStorages(200, true);
    // By the comment's layout, the table entry for sector 51, the directory's last, is set to 1.
    // The directory's chain then runs back to its first sector.
    std::memcpy(circular.data() + 512 + 51 * 4, &back, 4);
    const QStringList messages = openBoth(circular);
    ASSERT_EQ(messages.size(), 2);
    for (const QString &m : messages)
        EXPECT_TRUE(m.endsWith(QStringLiteral("a damaged compound file: its directory runs in a loop."))) << m.toStdString();
}
