// Named cells of a report: aliases of single cells, field columns and the record range.
#pragma once

#include "reportcontrol/grid/model/CellId.h"

#include <QString>
#include <QtGlobal>

namespace vorlyn {

struct AliasEntry {
    CellId cell; // follows the cell when rows and columns move
    QString name;
    QString description;
};

struct FieldNameEntry {
    quint16 option = 0;
    quint16 column = 0;
    QString name;
    quint16 reserved = 0;
    QString description;
    QString linkedField; // the record-set column that feeds the field; empty: not linked
};

// The rows of a listing that hold one record each.
struct RecordRange {
    int firstRow = -1;
    int firstCol = -1;
    int lastRow = -1;
    int lastCol = -1;
    int recordCount = 0;
    int currentRow = 0;

    bool contains(int row, int col) const
    {
        return firstRow <= row && row <= lastRow && firstCol <= col && col <= lastCol;
    }
};

// One filled group or record block of a grouped or multi-row fill.
struct GroupSpan {
    quint16 group = 0;
    quint16 firstRow = 0;
    quint16 lastRow = 0;
    friend bool operator==(const GroupSpan &, const GroupSpan &) = default;
};

} // namespace vorlyn
