/*
 * Holds the scale goods helpers. They open or lay out the scale database, read its 商品信息 rows into
 * Goods values, convert a main-database price into the scale's unit, and render the rows as GBK
 * text lines. When the file is written, readScaleGoods runs first and fileText second; neither
 * keeps any state between calls.
 */
#include "management/masterdata/ScaleFile.h"

#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/text/Gbk.h"
#include "shared/schema/Schema.h"

#include <QFileInfo>

namespace scale {
namespace {

const QString Table = QStringLiteral("商品信息");

QString field(QString value)
{
    // The comma becomes a full-width comma. CR LF is replaced before a lone CR or LF, so a Windows
    // line break turns into one blank rather than two.
    value.replace(QLatin1Char(','), QChar(u'，'));
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// A null price gives an empty field, not zero.
QString priceText(const db::Value &price) { return price.isNull() ? QString() : price.toCurrency().toString(); }

QString columnText(const Goods &g, Column column, const QString &barcodePrefix)
{
    switch (column) {
    case Column::Price: return priceText(g.price);
    case Column::WeighFlag: return g.weighFlag;
    case Column::ShelfLife: return g.shelfLife;
    case Column::Department: return g.department;
    case Column::Quantity: return g.quantity;
    case Column::UnitNumber: return g.unitNumber;
    // The barcode is the prefix joined to the code; for example, prefix 21 with code 010001 gives
    // 21010001.
    case Column::Barcode: return barcodePrefix + g.code;
    }
    return {};
}

} // namespace

db::Value scalePrice(const db::Value &price1, bool inFen)
{
    if (price1.isNull())
        return {};
    // The price stays in exact ten-thousandths until the last step. For example, 0.29 is 2900
    // ten-thousandths; times 100 that is 290000, which is 29.00, and only then is it turned into a
    // double.
    db::Currency price = price1.toCurrency();
    if (inFen)
        price = db::Currency::fromTenThousandths(price.tenThousandths() * 100);
    return price.toDouble();
}

db::Database openScaleGoods(const QString &dataFolder)
{
    const QString path = db::resolvePath(dataFolder + QLatin1Char('/') + schema::fileName(schema::FileKind::ScaleGoods));
    if (!QFileInfo::exists(path))
        schema::createFile(schema::FileKind::ScaleGoods, path);
    db::Database db = db::Database::open(path);
    if (!db.tableExists(Table))
        db::createTable(db, *schema::findTable(schema::FileKind::ScaleGoods, Table));
    return db;
}

std::vector<Goods> readScaleGoods(db::Database &db)
{
    std::vector<Goods> goods;
    for (db::Recordset rs = db.openRecordset(Table); !rs.eof(); rs.moveNext())
        goods.push_back({rs.value(QStringLiteral("编码")).toString(), rs.value(QStringLiteral("品名")).toString(),
                         rs.value(QStringLiteral("单价")), rs.value(QStringLiteral("保质期")).toString(),
                         rs.value(QStringLiteral("称重标志")).toString(), rs.value(QStringLiteral("商品部门")).toString(),
                         rs.value(QStringLiteral("商品数量")).toString(), rs.value(QStringLiteral("单位编号")).toString()});
    return goods;
}

QByteArray fileText(const std::vector<Goods> &goods, const std::vector<Column> &columns, const QString &barcodePrefix)
{
    QByteArray bytes;
    for (const Goods &g : goods) {
        // 编码 and 品名 lead every line, whatever columns are chosen.
        QString line = field(g.code) + QLatin1Char(',') + field(g.name);
        for (Column column : columns)
            line += QLatin1Char(',') + field(columnText(g, column, barcodePrefix));
        // Each line is encoded on its own, and the CR LF after it is appended as plain bytes.
        bytes += text::toGbk(line);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace scale
