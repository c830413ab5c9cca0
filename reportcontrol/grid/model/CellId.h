// A stable identity of one cell record. Formula bindings, link lists and aliases hold it instead of
// a pointer: once the cell is freed (a deleted row or column, a cleared table), the identity resolves
// to no cell, and it is never given to another cell.
#pragma once

#include <QHashFunctions>
#include <QtGlobal>

namespace vorlyn {

struct CellId {
    quint32 slot = 0;
    quint32 generation = 0; // 0: no cell

    bool isNull() const { return generation == 0; }
    friend bool operator==(CellId a, CellId b) { return a.slot == b.slot && a.generation == b.generation; }
    friend bool operator!=(CellId a, CellId b) { return !(a == b); }
};

inline size_t qHash(CellId id, size_t seed = 0)
{
    return qHashMulti(seed, id.slot, id.generation);
}

} // namespace vorlyn
