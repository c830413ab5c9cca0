/*
 * Converts a cell font's face name between QString and the fixed 32-byte GBK field of the record,
 * compares whole records byte for byte, and fills a record with the defaults of a new cell font.
 */
#include "reportcontrol/grid/model/CellFontRecord.h"

#include "platform/text/Gbk.h"

#include <cstring>

namespace vorlyn {

void copyGbkField(char *field, int size, const QString &text)
{
    std::memset(field, 0, size_t(size));
    const QByteArray bytes = text::toGbk(text);
    int n = 0;
    while (n < bytes.size()) {
        // A byte of 0x81 or above that has a byte after it counts as a double-byte lead, so the
        // pair is taken whole or not at all.
        const bool lead = quint8(bytes[n]) >= 0x81 && n + 1 < bytes.size();
        const int step = lead ? 2 : 1;
        // The limit is size - 1 so the last byte stays zero from the memset: with size 32 and 30
        // bytes taken, a pair needs 32 and is left out.
        if (n + step > size - 1)
            break;
        n += step;
    }
    std::memcpy(field, bytes.constData(), size_t(n));
}

QString readGbkField(const char *field, int size)
{
    // qstrnlen stops at `size`, so a field with no zero byte is read as all its bytes.
    return text::fromGbk(QByteArray(field, int(qstrnlen(field, uint(size)))));
}

QString CellFontRecord::faceName() const
{
    return readGbkField(lfFaceName, int(sizeof lfFaceName));
}

void CellFontRecord::setFaceName(const QString &face)
{
    copyGbkField(lfFaceName, int(sizeof lfFaceName), face);
}

bool CellFontRecord::operator==(const CellFontRecord &other) const
{
    return std::memcmp(this, &other, sizeof *this) == 0;
}

void InitCellLogFont(CellFontRecord &record)
{
    // Resetting to a fresh record zeroes every face byte, which the byte-wise operator== relies
    // on.
    record = CellFontRecord{};
    record.lfHeight = kDefaultFontHeight;
    record.lfWeight = kWeightNormal;
    record.lfCharSet = kCharSetGb2312;
    record.lfOutPrecision = 8;  // outline
    record.lfClipPrecision = 2; // stroke
    record.lfQuality = 0;
    record.lfPitchAndFamily = 2; // variable pitch
    record.setFaceName(QStringLiteral("宋体"));
}

} // namespace vorlyn
