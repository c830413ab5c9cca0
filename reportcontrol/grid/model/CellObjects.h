// What a report keeps on its cells besides their records: the lists of combo-box cells, the
// in-cell push buttons read with a report and waiting for their windows, the pictures of image
// cells, charts carried until the chart cells draw them, and the fill bands with what the fills keep
// of them. Each names its cell by identity, so it follows the cell when rows and columns move and
// goes with it.
#pragma once

#include "reportcontrol/grid/model/BandRecords.h"
#include "reportcontrol/grid/model/CellId.h"
#include "reportcontrol/grid/model/Colorref.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vorlyn {

struct FilledBand; // BandFill.h

// The list of a combo-box cell: rows of column texts, one column possibly hidden.
struct ComboData {
    static constexpr quint32 kFramedStyle = 0xF000; // every loader gives its lists framed columns

    CellId cell;
    int columnCount = 1;
    int hiddenColumn = -1;
    quint32 style = kFramedStyle;
    QList<QStringList> rows; // each row columnCount texts
    int currentRow = 0;      // the row GetListCell and SetListCell address

    // A row of empty texts, made the current row.
    bool AddListRow()
    {
        rows.append(QStringList(qMax(columnCount, 0), QString()));
        currentRow = int(rows.size()) - 1;
        return true;
    }
    // False for a column outside the row (or no current row).
    bool SetListCell(int column, const QString &text)
    {
        if (column < 0 || column >= columnCount || currentRow < 0 || currentRow >= rows.size())
            return false;
        QStringList &row = rows[currentRow];
        while (row.size() <= column)
            row.append(QString());
        row[column] = text;
        return true;
    }
    QString GetListCell(int column) const
    {
        if (column < 0 || column >= columnCount || currentRow < 0 || currentRow >= rows.size())
            return {};
        return rows[currentRow].value(column);
    }
    void FirstRow() { currentRow = 0; }
    void NextRow() { ++currentRow; }
    int RowCount() const { return int(rows.size()); }
    void ClearList()
    {
        rows.clear();
        columnCount = 0;
        currentRow = 0;
    }
};
using CComboListData = ComboData;

// An in-cell push button of a loaded report, kept until the grid makes its window.
struct PendingCellControl {
    CellId cell;
    QRect rect; // as it was stored: left, top, width and height
    QString caption;
    QString script;
};

// A chart of a chart cell as the report file keeps it.
struct ChartPoint {
    CellId dataCell;
    Colorref color = 0;
    double value = 0;
    QString label;
};
struct ChartDefinition {
    CellId cell;
    int kind = 301; // 301 bar, 302 line, 303 pie
    QList<ChartPoint> points;
};

// The picture of an image cell as the report keeps it: the picture file's bytes, whatever the
// platform makes of them. `version` changes whenever the picture does, so a drawing side may keep
// the decoded image until then.
struct CellImageData {
    CellId cell;
    QByteArray tag; // the file's extension, at most 3 bytes
    QByteArray bytes;
    int display = 401; // 401 natural size, 402 stretched
    quint64 version = 0;
};

struct CellAttachments {
    QList<ComboData> comboLists;
    QList<PendingCellControl> pendingControls;
    QList<CellImageData> images;
    QList<ChartDefinition> charts;
    std::optional<GroupRecord> group;
    std::optional<MultiRowsRecord> multiRows; // its binding texts are the table's
    // The band as the report gave it, kept by the first fill, so that the next fill starts from the
    // report's band and not from the rows a fill wrote; never stored.
    std::shared_ptr<FilledBand> filledBand;

    void clear() { *this = CellAttachments(); }
};

} // namespace vorlyn
