// The font of one cell (or the grid's default font) in the byte layout of a Windows LOGFONT, which
// the report file stores as it stands; the face name is GBK text.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlyn {

struct CellFontRecord {
    qint32 lfHeight = 0;
    qint32 lfWidth = 0;
    qint32 lfEscapement = 0;
    qint32 lfOrientation = 0;
    qint32 lfWeight = 0;
    quint8 lfItalic = 0;
    quint8 lfUnderline = 0;
    quint8 lfStrikeOut = 0;
    quint8 lfCharSet = 0;
    quint8 lfOutPrecision = 0;
    quint8 lfClipPrecision = 0;
    quint8 lfQuality = 0;
    quint8 lfPitchAndFamily = 0;
    char lfFaceName[32] = {};

    QString faceName() const;
    // Stores the face as GBK, cut to 31 bytes without splitting a double-byte character.
    void setFaceName(const QString &face);

    // Records compare by all their bytes, also those after the face name's terminating zero.
    bool operator==(const CellFontRecord &other) const;
};

static_assert(sizeof(CellFontRecord) == 60, "a cell font record has the 60-byte LOGFONT layout");

constexpr qint32 kDefaultFontHeight = 14;
constexpr quint8 kCharSetGb2312 = 134;
constexpr qint32 kWeightNormal = 400;
constexpr qint32 kWeightBold = 700;

// Fills a record with the defaults of a new cell font: 14 pixels, normal weight, GB2312, "宋体".
void InitCellLogFont(CellFontRecord &record);

// Copies GBK text into a zero-terminated field of `size` bytes, never splitting a double-byte
// character and always leaving the terminating zero.
void copyGbkField(char *field, int size, const QString &text);
QString readGbkField(const char *field, int size);

} // namespace vorlyn
