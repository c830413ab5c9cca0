// Finding a goods in a goods list by what a clerk types or scans: a text longer than a goods code
// is a barcode, any other a goods code; a text beginning with a capital may be the start of a
// mnemonic code.
#pragma once

#include "platform/db/Value.h"

#include <QString>

class QWidget;

namespace db {
class Recordset;
}
namespace forms {
class DataGrid;
}

// Which column a typed or scanned text is matched with.
enum class GoodsKey { Code, Barcode };
// A text longer than codeLength (after trimming) is a barcode, any other a goods code.
GoodsKey goodsKeyOf(const QString &text, int codeLength);

enum class GoodsMatch { None, One, Several };
// Moves the list to the first row whose 编码 or 条码 equals the trimmed text, and tells whether a
// further row matches as well (goods sharing a barcode). With none the list stays where it stood.
GoodsMatch FindGoodsBy(db::Recordset &goods, GoodsKey key, const QString &text);

// Moves the list to the first row whose 条码 (for a text longer than codeLength) or 编码 equals
// the trimmed text; returns whether there is one. When there is none the list stays where it stood.
bool FindGoods(db::Recordset &goods, const QString &text, int codeLength);

// 商品查询 of a goods form: asks for a code or barcode with the prompt (titled "商品查询"), moves the
// list to the goods or tells "无此商品信息！" in a box titled 【formTitle】, and focuses the list.
void AskForGoods(QWidget *form, forms::DataGrid *goods, const QString &prompt, const QString &formTitle);
// Whether the text begins as a mnemonic does: with a capital A to Z, or, where the operator may
// type wildcards, with "?" or "*" as well.
bool isMnemonicStart(const QString &text, bool typedWildcards);
// The condition on 助记码 (with its values) of the goods whose mnemonic begins with the typed text.
// Every character typed stands for itself, except "?" and "*" where the operator may type wildcards.
struct GoodsCriteria {
    QString where;
    db::Params params;
};
GoodsCriteria mnemonicCriteria(const QString &typed, bool typedWildcards);
