// The hyperlink of a cell: the address it opens, its tip, its script and the window it opens in.
// The cell record points to it; the report file keeps it in section CellsURL.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlyn {

class CLinkCell {
public:
    QString m_strURL;
    QString m_strTip;
    QString m_strScript;  // when not empty it replaces the generated page script
    quint16 m_nOpenIEType = 0;
    quint16 m_nOpenIEStyle = 0xFF; // 0xFF: never set
    quint16 m_nIETop = 0;
    quint16 m_nIELeft = 0;
    quint16 m_nIEHeight = 0;
    quint16 m_nIEWidth = 0;
};

} // namespace vorlyn
