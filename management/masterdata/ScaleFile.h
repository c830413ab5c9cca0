// The goods list of the barcode scales: the table 商品信息 of 条码称 in the data folder, the prices
// it keeps in yuan or fen, and the text file 商品库.TXT the scale software reads, one goods a line.
#pragma once

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace scale {

// The optional columns of the file, in the order a line takes them when their numbers tie.
enum class Column { Price, WeighFlag, ShelfLife, Department, Quantity, UnitNumber, Barcode };

// One row of the scale goods table.
struct Goods {
    QString code;
    QString name;
    db::Value price; // 单价: in yuan or in fen, as it was copied
    QString shelfLife, weighFlag, department, quantity, unitNumber;
};

// The file's name in the program folder.
inline const QString FileName = QStringLiteral("商品库.TXT");

// The scale's price of a goods priced `price1` (its 单价1) in yuan: the same in yuan, or a hundred
// times it in fen, computed in exact decimals (0.29 yuan is 29 fen).
db::Value scalePrice(const db::Value &price1, bool inFen);

// Opens 条码称 in the data folder, laying out the file or its table when they are missing.
db::Database openScaleGoods(const QString &dataFolder);

// The rows of the scale goods table in its stored order.
std::vector<Goods> readScaleGoods(db::Database &db);

// The file's bytes in GBK: per goods a line of 编码, 品名 and the columns chosen, in the order given,
// separated by "," and ended by CR LF. A price is its plain decimal text (1250, 12.5), the barcode
// the prefix followed by the code. A comma or line break inside a value is written as "，" or a
// blank, so that no value can move the fields of its line or start another line.
QByteArray fileText(const std::vector<Goods> &goods, const std::vector<Column> &columns, const QString &barcodePrefix);

} // namespace scale
