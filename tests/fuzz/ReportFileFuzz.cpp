// Feeds arbitrary bytes to the report file reader: a compound file as it stands, or else a run of
// sections (one byte naming the section, a 16-bit little-endian length, the stream's bytes), so
// that the record readers are reached without the container around them. No input may crash the
// reader or make it allocate what the input does not hold.
#include "reportcontrol/grid/file/ReportFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (bytes.startsWith("\xD0\xCF\x11\xE0")) {
            vorlyn::readReportMemory(bytes);
            return 0;
        }
        vorlyn::ReportSectionStreams streams;
        qsizetype pos = 0;
        while (pos + 3 <= bytes.size()) {
            const int section = quint8(bytes[pos]) % int(vorlyn::kReportReadOrder.size());
            const qsizetype length = quint8(bytes[pos + 1]) | (qsizetype(quint8(bytes[pos + 2])) << 8);
            pos += 3;
            streams[vorlyn::kReportReadOrder[size_t(section)].section] = bytes.mid(pos, length);
            pos += length;
        }
        const vorlyn::ReportFileData read = vorlyn::decodeReportSections(streams);
        // What was read can be written again.
        vorlyn::encodeReportSections(read);
    } catch (const vorlyn::ReportFileError &) {
    }
    return 0;
}
