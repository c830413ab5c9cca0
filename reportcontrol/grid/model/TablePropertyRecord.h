// The table header: one per grid, stored first in the report file.
#pragma once

#include "reportcontrol/grid/model/Colorref.h"

#include <QString>
#include <QtGlobal>

namespace vorlyn {

struct StoredDate {
    quint16 year = 0;
    quint16 month = 0;
    quint16 day = 0;
};

struct TablePropertyRecord {
    TablePropertyRecord();

    quint16 m_nRows = 0; // copies of the grid's live counts
    quint16 m_nCols = 0;
    quint16 m_nNotScrollRows = 0;
    quint16 m_nNotScrollCols = 0;
    quint16 m_nLineWidth = 1; // border width given to new cells
    Colorref m_crLine = kBlack; // border colour given to new cells
    quint16 m_nScriptLength = 0;
    Colorref m_crBack = kWhite; // table background
    char m_szFontName[20] = {}; // GBK, the DefaultFont face
    quint32 m_nFontReserved = 0;
    quint16 m_nFontHeight = 14;
    quint8 m_bFontBold = 0;
    StoredDate m_dateFirst;
    StoredDate m_dateSecond;
    char m_szText1[20] = {};
    char m_szText2[10] = {};
    quint32 m_bHeaderSelect = 1;
    quint32 m_bMultiSelect = 1;
    quint32 m_bKeepFlag = 1;
    quint32 m_bPrintCellBackColor = 1;
    quint32 m_bFixedCellSelect = 1;
    quint16 m_nVersion = 3;

    QString fontName() const;
    void setFontName(const QString &face);

    // The reset for a new document: everything but the default font and the five flags goes back
    // to its default, and the counts take the given live values.
    void reset(int liveRows, int liveCols);
};

} // namespace vorlyn
