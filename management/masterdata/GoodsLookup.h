// Finding a goods in a goods list by what a clerk types or scans: a text longer than a goods code
// is a barcode, any other a goods code.
#pragma once

#include <QString>

namespace db {
class Recordset;
}

// Moves the list to the first row whose 条码 (for a text longer than codeLength) or 编码 equals
// the trimmed text; returns whether there is one. When there is none the list stays where it stood.
bool FindGoods(db::Recordset &goods, const QString &text, int codeLength);
