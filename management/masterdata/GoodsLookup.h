// Finding a goods in a goods list by what a clerk types or scans: a text longer than a goods code
// is a barcode, any other a goods code.
#pragma once

#include <QString>

class QWidget;

namespace db {
class Recordset;
}
namespace forms {
class DataGrid;
}

// Moves the list to the first row whose 条码 (for a text longer than codeLength) or 编码 equals
// the trimmed text; returns whether there is one. When there is none the list stays where it stood.
bool FindGoods(db::Recordset &goods, const QString &text, int codeLength);

// 商品查询 of a goods form: asks for a code or barcode with the prompt (titled "商品查询"), moves the
// list to the goods or tells "无此商品信息！" in a box titled 【formTitle】, and focuses the list.
void AskForGoods(QWidget *form, forms::DataGrid *goods, const QString &prompt, const QString &formTitle);
