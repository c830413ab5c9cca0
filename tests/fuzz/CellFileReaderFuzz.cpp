// Feeds arbitrary bytes to the reader of other report files' cell texts: a compound file as it
// stands, or else the bytes as the CellText stream of a compound file made around them, so that the
// record reader is reached without the container. The file is read by name and summed over a
// folder of shops, as the control's members do. No input may crash the reader, keep a record the
// stream does not hold, or make it allocate what the input does not hold.
#include "reportcontrol/grid/file/CCellFileReader.h"

#include "platform/storage/CompoundFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir root;
    static const bool shopFolder = QDir(root.path()).mkpath(QStringLiteral("0001"));
    const QString path = root.filePath(QStringLiteral("0001/月报.vO"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!shopFolder)
        std::abort();
    const bool whole = bytes.startsWith("\xD0\xCF\x11\xE0");
    if (whole) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    } else {
        try {
            storage::CompoundWriter writer;
            storage::StorageWriter section = writer.root().createStorage(QStringLiteral("CellText"));
            storage::StreamWriter stream = section.createStream(QStringLiteral("streamCellText"));
            stream.write(bytes);
            stream.close();
            section.close();
            writer.finishToFile(path);
        } catch (const std::exception &) {
            std::abort();
        }
    }
    vorlyn::CCellFileReader reader;
    if (reader.OpenFile(path)) {
        // Each record of the stream holds at least its three numbers and one byte of text.
        if (!whole && reader.records().size() * 13 > size)
            std::abort();
        for (const vorlyn::CellFileText &r : reader.records()) {
            if (r.length <= 0)
                std::abort();
            reader.FindCellText(r.row, r.col);
        }
    }
    reader.Close();
    vorlyn::CCellFileReader sums;
    sums.SumDir(root.path(), QStringLiteral("月报.vO"), 1, 1);
    sums.SumDir2(root.path(), QStringLiteral("月报.vO"), QStringLiteral("B3"));
    return 0;
}
