/*
 * Reads and writes report files as compound files. On reading, readSections looks up each section
 * of kReportReadOrder by its storage and stream name and passes the collected streams to
 * decodeReportSections; on writing, writeSections creates one storage holding one stream for each
 * section that encodeReportSections returns. The file and memory variants share these helpers and
 * differ only in how the compound file is opened or finished; each turns a storage::Error into a
 * ReportFileError.
 */
#include "reportcontrol/grid/file/ReportFile.h"

#include "platform/storage/CompoundFile.h"

namespace vorlyn {

namespace {

ReportFileData readSections(const storage::StorageReader &root)
{
    ReportSectionStreams streams;
    QStringList unreadable;
    for (const ReportSectionName &name : kReportReadOrder) {
        // The try is per section: a storage or stream that throws is noted and the loop moves on,
        // so one unreadable section does not cost the others.
        try {
            const auto section = root.storage(QLatin1String(name.storage));
            if (!section)
                continue; // a section that is not there
            // A storage that is there but lacks its stream is skipped as silently as a missing
            // storage.
            if (auto bytes = section->stream(QLatin1String(name.stream)))
                streams.emplace(name.section, std::move(*bytes));
        } catch (const storage::Error &e) {
            unreadable << QStringLiteral("%1: %2").arg(QLatin1String(name.storage), e.message());
        }
    }
    // A ReportFileError thrown by the header checks of decoding is not a storage::Error, so it
    // leaves readReportFile and readReportMemory unchanged.
    ReportFileData data = decodeReportSections(streams);
    // Storage problems come first in the list, ahead of what decoding noted.
    data.problems = unreadable + data.problems;
    return data;
}

} // namespace

ReportFileData readReportFile(const QString &path)
{
    try {
        return readSections(storage::StorageReader::openFile(path));
    } catch (const storage::Error &e) {
        throw ReportFileError(e.message());
    }
}

ReportFileData readReportMemory(const QByteArray &bytes)
{
    try {
        return readSections(storage::StorageReader::openMemory(bytes));
    } catch (const storage::Error &e) {
        throw ReportFileError(e.message());
    }
}

namespace {

void writeSections(storage::CompoundWriter &file, const ReportFileData &data)
{
    storage::StorageWriter root = file.root();
    for (const auto &[section, bytes] : encodeReportSections(data)) {
        const ReportSectionName &name = reportSectionName(section);
        storage::StorageWriter sub = root.createStorage(QLatin1String(name.storage));
        storage::StreamWriter stream = sub.createStream(QLatin1String(name.stream));
        stream.write(bytes);
        stream.close();
        sub.close();
    }
}

} // namespace

void writeReportFile(const QString &path, const ReportFileData &data)
{
    try {
        storage::CompoundWriter file;
        writeSections(file, data);
        file.finishToFile(path);
    } catch (const storage::Error &e) {
        throw ReportFileError(e.message());
    }
}

QByteArray writeReportMemory(const ReportFileData &data)
{
    try {
        storage::CompoundWriter file;
        writeSections(file, data);
        return file.finish();
    } catch (const storage::Error &e) {
        throw ReportFileError(e.message());
    }
}

} // namespace vorlyn
