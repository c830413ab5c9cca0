// Reading and writing report template files (.vO): compound files with one storage and one stream
// per section, whose packed records ReportFileData holds.
#pragma once

#include "reportcontrol/grid/file/ReportFileRecords.h"

#include <QString>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vorlyn {

// A report file that cannot be read or written, with a message a person can act on.
class ReportFileError : public std::runtime_error {
public:
    explicit ReportFileError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Reads every section of a report file. A missing section leaves its member empty; records that
// name a cell outside the table are left out, a damaged section ends where its damage begins, and
// merged areas that contradict themselves are split (each noted in `problems`). Errors: the file
// cannot be read, is no compound file, or its header claims more than kReportMaxCells cells.
ReportFileData readReportFile(const QString &path);
ReportFileData readReportMemory(const QByteArray &bytes);

// Writes the file whole: under a temporary name beside `path`, then renamed over it, so that a
// failure leaves an existing file as it was. Errors: the folder cannot be written, the disk is
// full, or the table is larger than a reader accepts.
void writeReportFile(const QString &path, const ReportFileData &data);
QByteArray writeReportMemory(const ReportFileData &data);

// The sections' streams without the compound file around them.
using ReportSectionStreams = std::map<ReportSection, QByteArray>;
ReportFileData decodeReportSections(const ReportSectionStreams &streams);
// The present sections in the order a writer creates them.
std::vector<std::pair<ReportSection, QByteArray>> encodeReportSections(const ReportFileData &data);

} // namespace vorlyn
