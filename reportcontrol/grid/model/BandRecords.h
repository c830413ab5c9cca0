// The band definitions of the group and multi-row fills, as a report keeps them: the bytes of the
// file's Group and MultiRows sections.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vorlyn {

// The group band definition, 15 bytes.
struct GroupRecord {
    quint16 bandFirstRow = 0;
    quint16 rangeFirstRow = 0;
    quint16 rangeLastRow = 0;
    quint16 bandLastRow = 0;
    quint8 carried8 = 0;
    quint8 carried9 = 0;
    quint8 printFlag = 1;
    quint8 carried11 = 0;
    quint8 carried12 = 0;
    quint16 carried13 = 0;
    friend bool operator==(const GroupRecord &, const GroupRecord &) = default;
};
// The group band of a grid as the group fill and its members know it.
using GroupRangeRecord = GroupRecord;

// The multi-row band definition, 10 bytes, and the binding texts it is stored with.
struct MultiRowsRecord {
    quint16 firstRow = 0;
    quint16 lastRow = 0;
    quint8 carried4 = 0;
    quint8 printFlag = 1;
    quint8 carried6 = 0;
    quint8 carried7 = 0;
    quint16 carried8 = 0;
    QByteArray connectionString;
    QByteArray tableName;
    friend bool operator==(const MultiRowsRecord &, const MultiRowsRecord &) = default;
};

} // namespace vorlyn
