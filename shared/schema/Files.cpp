/*
 * Describes the tables and views of each kind of database file and builds files from those
 * descriptions. build assembles a FileSchema per kind, fileSchema caches one per kind for the
 * program's life, and findTable, ensureTable and layOut read from that cache; createFile lays a
 * new file out and adds installRows' rows in one transaction. ensureTable brings an existing table
 * up to its description by adding the columns it lacks, and the two create...Table functions give
 * a connection private temporary copies of report tables.
 */
#include "shared/schema/InstalledRows.h"
#include "shared/schema/Schema.h"
#include "shared/schema/Tables.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QFile>

namespace schema {

namespace {

// Moves each definition out of the temporary list onto the end, keeping their order; that order is
// the order layOut creates the tables in.
void append(std::vector<db::TableDef> &to, std::vector<db::TableDef> more)
{
    for (auto &t : more)
        to.push_back(std::move(t));
}

// Temporary tables of the connection, made afresh: no other connection sees them and they vanish
// when it closes.
void createPrivateTables(db::Database &db, const std::vector<db::TableDef> &tables)
{
    for (const db::TableDef &table : tables) {
        // A copy, so the cached definition keeps temporary false; a table of the same name is
        // dropped first, so every call starts from an empty table.
        db::TableDef temporary = table;
        temporary.temporary = true;
        if (db.tableExists(table.name))
            db.execute("drop table " + table.name);
        db::createTable(db, temporary);
    }
}

FileSchema serverMis()
{
    using namespace tables;
    FileSchema f;
    append(f.tables, {serial(), parameters(), serverSites(), sitesInUse(), tillDates(), receiptTexts()});
    append(f.tables, {serverGoods(), serverCategories(), receiveIssueKinds(), payMethods(), statCategories(),
                      warehouses(), branches(), suppliers(), supplierCategories(), serverCustomers(),
                      discountTiers(), mnemonics(), operationLog(), logMoves(), serverOperators()});
    append(f.tables, {serverBillHeaders(), serverBillLines(), memberBillsCharged()});
    append(f.tables, {stock(), stockLimits(), shortageList()});
    append(f.tables, stockBills());
    append(f.tables, {dailyIncome(), dailyCost(), discountsGiven(), dayChart(), yearChart()});
    append(f.tables, {serverCards(), topUps(), cardPurchases(), cardPoints(), changeBooked(), cardMerges(), pointsGifts()});
    append(f.tables, promotions());
    return f;
}

FileSchema stationMis()
{
    using namespace tables;
    FileSchema f;
    append(f.tables, {serial(), barcodeDevice(), priceScale(), receiptPrinter()});
    // What the LAN exchange sends.
    append(f.tables, {parameters(), payMethods(), statCategories(), stationCategories(), stationSites(),
                      stationOperators(), discountTiers(), receiptTexts(), stationGoods(), stationCards(),
                      pointsGifts(), stationCustomers()});
    append(f.tables, promotions());
    // The till's own: discount cards, bills and log, and what it writes when it is offline or
    // works stand-alone (points, sites in use, its business date).
    append(f.tables, {discountCards(), stationBillHeaders(), stationBillLines(), operationLog(), cardPoints(),
                      changeWaiting(), changePending(), chargePending(), billChange(), sitesInUse(), tillDates()});
    // Saved queries the till reads its promotion gifts through, as if they were tables.
    f.views = {
        {"赠品促销赠品库", "select 促销时间,购买商品,编码,品名,规格,单位,成本,单价1,单价2,单价3,单价4,品种类别,"
                           "供应商,赠送数量 from 赠品促销赠品信息"},
        {"帐单促销赠品库", "select 促销时间,编码,品名,规格,单位,成本,单价1,单价2,单价3,单价4,品种类别,供应商,"
                           "赠送数量 from 帐单促销赠品信息"},
    };
    return f;
}

FileSchema build(FileKind kind)
{
    using namespace tables;
    switch (kind) {
    case FileKind::ServerMis:
        return serverMis();
    case FileKind::StationMis:
        return stationMis();
    case FileKind::Misb:
        // The bills with what each put onto a card, so that a restore from it brings both back.
        return {{stationBillHeaders(), stationBillLines(), billChange()}, {}};
    case FileKind::Query:
        return {queryWorkTables(), {}};
    case FileKind::His:
        return {{mnemonics()}, {}};
    case FileKind::Config:
        return {{configSite(), barcodeDevice()}, {}};
    case FileKind::ScaleGoods:
        return {{scaleGoods()}, {}};
    }
    // Reached only for a value outside the enumerators: an empty schema.
    return {};
}

} // namespace

QString fileName(FileKind kind)
{
    switch (kind) {
    case FileKind::ServerMis:
    case FileKind::StationMis:
        // Both Mis kinds share one name, so the name alone does not tell a server's file from a
        // till's.
        return "Mis";
    case FileKind::Misb:
        return "Misb";
    case FileKind::Query:
        return "Query";
    case FileKind::His:
        return "His";
    case FileKind::Config:
        return "Config";
    case FileKind::ScaleGoods:
        return "条码称";
    }
    return {};
}

const FileSchema &fileSchema(FileKind kind)
{
    // Built once, on the first call; indexing by the enumerator's number needs each kind's value
    // to equal its place in this array, ServerMis first through ScaleGoods last.
    static const FileSchema kinds[] = {build(FileKind::ServerMis), build(FileKind::StationMis), build(FileKind::Misb),
                                       build(FileKind::Query),     build(FileKind::His),        build(FileKind::Config),
                                       build(FileKind::ScaleGoods)};
    return kinds[static_cast<int>(kind)];
}

const db::TableDef *findTable(FileKind kind, const QString &table)
{
    // Names compare exactly, case included; the returned pointer points into the cached schema and
    // stays valid for the program's life.
    for (const db::TableDef &t : fileSchema(kind).tables)
        if (t.name == table)
            return &t;
    return nullptr;
}

void ensureTable(db::Database &db, FileKind kind, const QString &table)
{
    const db::TableDef *def = findTable(kind, table);
    if (!def)
        throw db::Error(db::jet::TableNotFound, QStringLiteral("A file of this kind has no table %1.").arg(table));
    // A missing table is created whole; an existing one only gains the columns it lacks, never
    // losing or changing one.
    if (!db.tableExists(table)) {
        db::createTable(db, *def);
        return;
    }
    QStringList present;
    for (const db::ColumnInfo &c : db.columns(table))
        present << c.name;
    for (const db::ColumnDef &c : def->columns) {
        // Column names match case-insensitively here, unlike findTable's table lookup.
        if (present.contains(c.name, Qt::CaseInsensitive))
            continue;
        // The later columns of a table are texts and amounts.
        QString type;
        if (c.type == db::ColumnType::Text)
            type = QStringLiteral("text(%1)").arg(c.width);
        else if (c.type == db::ColumnType::Currency)
            type = QStringLiteral("currency");
        else
            throw db::Error(db::jet::SyntaxError, QStringLiteral("The column %1 cannot be added to %2.").arg(c.name, table));
        // Each added column is its own statement, e.g. a Text column X of width 40 gives alter
        // table T add column X text(40); this function opens no transaction, so a throw on a later
        // column comes after earlier ones were added.
        db.execute(QStringLiteral("alter table %1 add column %2 %3").arg(table, c.name, type));
    }
}

void createFile(FileKind kind, const QString &path, const InstallSettings &settings)
{
    db::Database db = db::Database::create(path);
    try {
        // The layout and the installed rows commit together or not at all.
        db::Transaction t(db);
        layOut(db, kind);
        installRows(kind, db, settings);
        t.commit();
    } catch (...) {
        // A half-made file would be refused as existing by the next attempt.
        const QString made = db.path();
        db.close();
        QFile::remove(made);
        throw;
    }
}

void layOut(db::Database &db, FileKind kind)
{
    const FileSchema &schema = fileSchema(kind);
    for (const db::TableDef &table : schema.tables)
        db::createTable(db, table);
    for (const ViewDef &view : schema.views)
        db::createView(db, view.name, view.select);
}

db::Database layoutInMemory(FileKind kind)
{
    // An in-memory database with the kind's tables and views and no rows.
    db::Database db = db::Database::inMemory();
    layOut(db, kind);
    return db;
}

void createShiftReportTables(db::Database &db)
{
    // Each call replaces the connection's earlier copies, dropping the rows they held.
    createPrivateTables(db, shiftReportTables());
}

void createIncomeQueryTable(db::Database &db)
{
    createPrivateTables(db, {incomeQueryTable()});
}

} // namespace schema
