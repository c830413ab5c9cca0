/*
 * Sets up and resets the table header, whose font face lives as GBK bytes in a fixed 20-byte
 * field.
 */
#include "reportcontrol/grid/model/TablePropertyRecord.h"

#include "reportcontrol/grid/model/CellFontRecord.h"

#include <cstring>

namespace vorlyn {

TablePropertyRecord::TablePropertyRecord()
{
    // Goes through setFontName, so the face is stored as GBK within the field's 20 bytes.
    setFontName(QStringLiteral("宋体"));
    m_dateFirst = {2002, 12, 31};
    m_dateSecond = {2002, 1, 1};
}

QString TablePropertyRecord::fontName() const
{
    return readGbkField(m_szFontName, int(sizeof m_szFontName));
}

void TablePropertyRecord::setFontName(const QString &face)
{
    copyGbkField(m_szFontName, int(sizeof m_szFontName), face);
}

void TablePropertyRecord::reset(int liveRows, int liveCols)
{
    // The font face, height and bold flag, the five flags and the version keep their values; the
    // live counts are narrowed to 16 bits.
    m_crBack = kWhite;
    m_nRows = quint16(liveRows);
    m_nCols = quint16(liveCols);
    m_nNotScrollRows = 0;
    m_nNotScrollCols = 0;
    m_nScriptLength = 0;
    m_nLineWidth = 1;
    m_crLine = kBlack;
    m_nFontReserved = 0;
    m_dateFirst = {2002, 12, 31};
    m_dateSecond = {2002, 1, 1};
    // Both text fields are zeroed in full, so no byte of an earlier text stays behind its
    // terminator.
    std::memset(m_szText1, 0, sizeof m_szText1);
    std::memset(m_szText2, 0, sizeof m_szText2);
}

} // namespace vorlyn
