/*
 * Fills a server database with a small demo shop through insertRow, whose column names and values
 * go in matching order. It adds categories, goods, suppliers, customer accounts, a branch,
 * warehouses with stock and limits, payment methods, operators with hashed passwords, a member
 * card and receipt texts. addDemoShop runs these steps. addDemoSales adds one day's bills for a
 * given number of days back. setDemoWeekStock then overwrites a few stock quantities. The card
 * step reads the XTDATE system parameter, and the receipt texts update only 页眉页脚 rows that are
 * already present.
 */
#include "shared/schema/DemoShop.h"
#include "shared/schema/InstalledRows.h"
#include "shared/schema/OperatorRights.h"

#include "platform/secret/Password.h"

#include <QDate>

#include <cmath>

namespace schema {

namespace {

// One goods of the demo list. A packOf above 1 together with a stockCode marks a pack that is sold
// on its own but stocked under a single goods, as with the case of 24 bottles.
struct Goods {
    const char *code;
    const char *name;
    const char *fullName;
    const char *spec;
    const char *unit;
    double cost;
    double price;
    bool weighed = false;
    double packOf = 1; // stock units in one unit of this goods
    const char *stockCode = nullptr;
};

// Each code starts with its two-digit category. The goods step uses that prefix as the category
// and, minus one, as the index into its supplier list, so a new goods needs a category from 01 to
// 05.
const Goods goods[] = {
    {"010001", "方便面", "红烧牛肉方便面", "105g", "袋", 1.80, 2.50},
    {"010002", "饼干", "苏打饼干", "400g", "包", 5.20, 7.80},
    {"010003", "面包", "全麦切片面包", "400g", "袋", 6.00, 8.90},
    {"010004", "薯片", "原味薯片", "70g", "袋", 4.10, 6.50},
    {"010005", "大米", "东北大米", "5kg", "袋", 21.00, 29.90},
    {"010006", "花生油", "压榨花生油", "5L", "桶", 58.00, 79.90},
    {"020001", "矿泉水", "饮用矿泉水", "550ml", "瓶", 0.60, 1.50},
    {"020002", "矿泉水(箱)", "饮用矿泉水整箱", "550ml*24", "箱", 14.40, 32.00, false, 24, "020001"},
    {"020003", "可乐", "可乐汽水", "330ml", "罐", 1.60, 2.80},
    {"020004", "绿茶", "绿茶饮料", "500ml", "瓶", 2.10, 3.50},
    {"020005", "纯牛奶", "全脂纯牛奶", "250ml", "盒", 2.20, 3.20},
    {"030001", "洗衣粉", "无磷洗衣粉", "1.5kg", "袋", 9.80, 14.50},
    {"030002", "牙膏", "薄荷牙膏", "120g", "支", 5.50, 8.90},
    {"030003", "毛巾", "纯棉毛巾", "70x34cm", "条", 8.00, 12.80},
    {"030004", "卫生纸", "卷筒卫生纸", "10卷", "提", 13.50, 19.90},
    {"030005", "香皂", "芦荟香皂", "125g", "块", 2.80, 4.50},
    {"040001", "啤酒", "清爽啤酒", "500ml", "瓶", 2.30, 3.50},
    {"040002", "白酒", "浓香型白酒", "500ml", "瓶", 45.00, 68.00},
    {"050001", "苹果", "红富士苹果", "散装", "公斤", 6.00, 9.80, true},
    {"050002", "香蕉", "进口香蕉", "散装", "公斤", 3.50, 5.98, true},
    {"050003", "鸡蛋", "新鲜鸡蛋", "散装", "公斤", 7.50, 10.80, true},
};

// Rounds to whole cents: 7.80 * 0.95 gives 7.41, and 29.90 * 0.98 = 29.302 gives 29.30.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// An EAN-13 code in the shop's own range, with its check digit.
QString barcodeFor(int n)
{
    // Digits at even positions weigh 1 and those at odd positions 3. The check digit brings the
    // weighted sum up to a multiple of ten; when the sum already is one, (10 - 0) % 10 gives 0.
    const QString body = QString("69012345%1").arg(n, 4, 10, QChar('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += body[i].digitValue() * (i % 2 ? 3 : 1);
    return body + QString::number((10 - sum % 10) % 10);
}

QString mnemonicOf(const QString &name)
{
    QString m;
    for (QChar ch : name) {
        // Characters that mnemonicLetter gives no letter for come back null and are skipped; at
        // most six letters are kept.
        const QChar letter = mnemonicLetter(ch);
        if (!letter.isNull())
            m += letter;
    }
    return m.left(6);
}

void addCategoriesAndGoods(db::Database &db)
{
    const struct {
        const char *code, *name;
        bool points;
        double deliveryRate;
    } categories[] = {{"01", "食品", true, 0}, {"02", "饮料", true, 0}, {"03", "日用百货", true, 2},
                      {"04", "烟酒", false, 0}, {"05", "生鲜", true, 0}};
    // Category 04 alone earns no points, and only 03 has a delivery rate; the goods rows below
    // repeat both rules.
    for (const auto &c : categories)
        insertRow(db, "品种类别", {"编码", "类别名称", "积分统计", "库存统计", "送货服务费率"},
                  {c.code, c.name, c.points, true, c.deliveryRate});

    // Indexed by category number minus one, so categories 03 and 04 share supplier 0003.
    const char *const supplierOf[] = {"0001", "0002", "0003", "0003", "0004"};
    int n = 0;
    for (const Goods &g : goods) {
        const QString code = QString::fromUtf8(g.code);
        const QString category = code.left(2);
        const bool points = category != "04";
        // Weighed goods get no barcode, so barcode numbers go only to the others, in list order.
        // Price levels 2 to 4 are 98, 95 and 90 percent of the list price, rounded to cents. A
        // goods without a stockCode is stocked under its own code.
        insertRow(db, "商品信息",
                  {"编码", "条码", "助记码", "品名", "品名2", "规格", "单位", "折合数量", "成本", "单价1", "单价2",
                   "单价3", "单价4", "品种类别", "供应商", "库存编码", "积分统计", "库存统计", "送货服务费率", "称重商品"},
                  {code, g.weighed ? QString() : barcodeFor(++n), mnemonicOf(QString::fromUtf8(g.name)),
                   QString::fromUtf8(g.name), QString::fromUtf8(g.fullName), QString::fromUtf8(g.spec),
                   QString::fromUtf8(g.unit), g.packOf, g.cost, g.price, cents(g.price * 0.98), cents(g.price * 0.95),
                   cents(g.price * 0.9), category, supplierOf[category.toInt() - 1],
                   g.stockCode ? QString::fromUtf8(g.stockCode) : code, points, true,
                   category == "03" ? 2.0 : 0.0, g.weighed});
    }
}

void addPartners(db::Database &db)
{
    for (const auto &c : {std::pair{"01", "食品类"}, std::pair{"02", "饮料类"}, std::pair{"03", "日化类"}})
        insertRow(db, "供应商类别", {"编码", "类别名称"}, {c.first, c.second});
    const struct {
        const char *code, *outer, *name, *category, *address, *phone, *contact, *goods;
    } suppliers[] = {
        {"0001", "A", "华联食品批发公司", "01", "城东工业园12号", "0571-86001234", "赵建国", "方便食品、粮油"},
        {"0002", "B", "清泉饮料有限公司", "02", "滨江路208号", "0571-86112345", "钱晓东", "饮用水、饮料"},
        {"0003", "C", "洁美日化用品公司", "03", "和平路36号", "0571-86223456", "孙敏", "洗涤用品、纸品、酒类"},
        {"0004", "D", "绿源果蔬配送中心", "01", "农贸市场北门", "0571-86334567", "李大海", "水果、蔬菜、禽蛋"},
    };
    for (const auto &s : suppliers)
        insertRow(db, "供应商信息", {"编码", "外码", "供应商名称", "类别", "地址", "电话", "联系人", "主要供应商品"},
                  {s.code, s.outer, s.name, s.category, s.address, s.phone, s.contact, s.goods});

    insertRow(db, "客户帐卡",
              {"外码", "帐号", "客户名称", "地址", "电话", "联系人", "客户级别", "挂帐限额", "帐号封锁"},
              {"A", "000001", "阳光机关食堂", "人民路1号", "0571-87001111", "周师傅", 2, 5000.0, false});
    insertRow(db, "客户帐卡",
              {"外码", "帐号", "客户名称", "地址", "电话", "联系人", "客户级别", "挂帐限额", "帐号封锁"},
              {"B", "000002", "育才小学", "学府街18号", "0571-87002222", "吴老师", 3, 3000.0, false});

    insertRow(db, "分店信息", {"编码", "分店名称", "分店地址", "电话", "联系人"},
              {"0001", "总店", "幸福路88号", "0571-88886666", "陈经理"});
}

// A goods' limits with the status and suggested purchase that the daily posting would give its
// stock.
void addStockLimits(db::Database &db, const QString &code, double highest, double lowest, double stock)
{
    // Stock above the highest limit is 超储, below the lowest 需购, and anything else gets the empty
    // status.
    const QString status = highest < stock ? "超储" : lowest > stock ? "需购" : "";
    // With 40 on the floor the highest limit is 240 and the lowest 40. So n = nearbyint(280 *
    // 0.618 + 0.01) = nearbyint(173.05) = 173, and a stock of 160 suggests buying 13.
    const double n = std::nearbyint((highest + lowest) * 0.618 + 0.01); // a half goes to the even neighbour
    const int suggested = stock < n ? int(std::nearbyint(n - stock)) : 0;
    insertRow(db, "库存管理", {"编码", "品种类别", "最高库存量", "最低库存量", "库存量", "库存状态", "建议购货"},
              {code, code.left(2), highest, lowest, stock, status, suggested});
}

void addStockSetup(db::Database &db)
{
    for (const auto &w : {std::pair{"01", "一号仓库"}, std::pair{"02", "二号仓库"}})
        insertRow(db, "仓库信息", {"编码", "仓库名称"}, {w.first, w.second});
    const struct {
        const char *code, *name, *flag;
    } kinds[] = {{"01", "采购入库", "S"}, {"02", "盘盈入库", "S"}, {"11", "领用出库", "F"},
                 {"12", "报损出库", "F"}, {"21", "仓库调拨", "B"}};
    for (const auto &k : kinds)
        insertRow(db, "收发类别", {"编码", "类别名称", "收发标志"}, {k.code, k.name, k.flag});

    // Stock lies under the goods that keep it; the shop floor is warehouse "00".
    int i = 0;
    for (const Goods &g : goods) {
        // A pack holds no stock of its own; its stock lies under the goods named by its stockCode.
        if (g.stockCode)
            continue;
        const QString code = QString::fromUtf8(g.code);
        // i advances only in the unweighed branch. So goods that keep stock get 40, 50, 60, 70 and
        // 80 on the floor in turn, while weighed goods get 50. Warehouse 01 holds three times the
        // floor amount.
        const double onFloor = g.weighed ? 50.0 : 40.0 + 10 * (i++ % 5);
        insertRow(db, "库存信息", {"仓库", "编码", "品种类别", "库存量"}, {"00", code, code.left(2), onFloor});
        insertRow(db, "库存信息", {"仓库", "编码", "品种类别", "库存量"}, {"01", code, code.left(2), onFloor * 3});
        addStockLimits(db, code, onFloor * 6, onFloor, onFloor * 4);
    }
}

void addPayMethods(db::Database &db)
{
    const char *const names[] = {"现金", "储值卡", "充值卡", "信用卡", "支票", "会员签单"};
    // Codes 01 to 06 get statistics categories 1 to 6 in list order, so cash is 1, credit card 4
    // and cheque 5, the categories that hand over change.
    for (int i = 0; i < 6; ++i)
        insertRow(db, "结算方式", {"编码", "结算方式", "统计类别"},
                  {QString("0%1").arg(i + 1), names[i], QString::number(i + 1)});
}

void addOperators(db::Database &db, const QString &password)
{
    // Each operator gets the same password hashed at operator strength, cashier level "1" and the
    // 销售管理 right, plus one true column for each right named.
    const auto add = [&](const char *code, const char *name, const QStringList &rights) {
        QStringList columns = {"操作员", "姓名", "密码", "收银级别", "销售管理"};
        db::Params values = {code, name, secret::hashPassword(password, secret::Strength::Operator), "1", true};
        for (const QString &r : rights) {
            columns << r;
            values.push_back(true);
        }
        insertRow(db, "操作员表", columns, values);
    };
    add("1002", "王丽", {"收银管理", "收银报表", "收银作废", "收银退款", "票据重印", "调整日期"});
    QStringList storeRights;
    // The storekeeper gets the group right of both tabs and every item right listed under them.
    // tabByCaption's result is dereferenced, so both captions have to name a tab.
    for (const QString tab : {"库房管理", "查询/打印"}) {
        storeRights << rights::tabByCaption(tab)->groupRight;
        for (const rights::ItemRight &r : rights::itemRights())
            if (r.tab == tab)
                storeRights << r.column;
    }
    add("1003", "李强", storeRights);

    // Two discount tiers for the cashier: a spend of 100 allows a discount of up to 5, and a spend
    // of 500 up to 30.
    insertRow(db, "分级折扣", {"操作员", "折扣级别", "消费金额", "折扣限额"}, {"1002", "01", 100.0, 5.0});
    insertRow(db, "分级折扣", {"操作员", "折扣级别", "消费金额", "折扣限额"}, {"1002", "02", 500.0, 30.0});
}

void addCardsAndTexts(db::Database &db)
{
    insertRow(db, "一卡通积分赠品信息", {"编码", "赠品名称", "累计购物", "赠品单价", "备注"},
              {"01", "保温杯", db::Currency(500), db::Currency(25), "积分满500可领"});
    insertRow(db, "一卡通积分赠品信息", {"编码", "赠品名称", "累计购物", "赠品单价", "备注"},
              {"02", "电饭煲", db::Currency(2000), db::Currency(120), "积分满2000可领"});

    // A new card's password is its own number, as the card register issues it.
    const QDate issued = QDate::fromString(
        db.scalar("select 参数内容 from 系统参数信息 where 参数编码 = 'XTDATE'").toString(), "yyyy-MM-dd");
    const QString card = "8800000000001";
    // The issue date is the XTDATE parameter read as yyyy-MM-dd, and the card stays valid for
    // three years from it. The stored value of 200 matches the single top-up row below.
    insertRow(db, "一卡通信息",
              {"卡号", "密码", "发放日期", "有效期", "姓名", "联系方式", "储值", "积分", "优惠", "优惠级别", "备注",
               "储值余额"},
              {card, secret::hashPassword(card, secret::Strength::Card), issued.toString("yyyy-MM-dd"),
               issued.addYears(3).toString("yyyy-MM-dd"), "张明",
               "13800001111", true, true, false, "", "老顾客", db::Currency(200)});
    // The stored value came from a top-up at the counter.
    insertRow(db, "一卡通充值信息", {"卡号", "记帐日期", "记帐时间", "充值金额", "操作员", "备注"},
              {card, issued.toString("yyyy-MM-dd"), "09:00", db::Currency(200), "1001", "开卡充值"});

    const struct {
        const char *item, *text;
    } texts[] = {{"页眉1", "地址：幸福路88号"},
                 {"页眉2", "电话：0571-88886666"},
                 {"页脚1", "请妥善保管购物小票"},
                 {"页脚2", "七日内凭小票退换"}};
    // Only the text of existing header and footer rows is set; an item with no row changes
    // nothing.
    for (const auto &t : texts)
        db.execute("update 页眉页脚 set 说明 = ? where 项目 = ?", {t.text, t.item});
}

} // namespace

void addDemoSales(db::Database &server, const QString &businessDate, int back, int tills)
{
    // The sales day is businessDate moved back by back days.
    const QString date = QDate::fromString(businessDate, "yyyy-MM-dd").addDays(-back).toString("yyyy-MM-dd");
    const int goodsCount = int(std::size(goods));
    const char *const sellers[] = {"1002", "1001"};
    // At most two tills sell, whatever tills says.
    const int sellingTills = std::min(tills, 2);
    // The bills are numbered over the whole week, the oldest day first, so that each day sells
    // goods of its own.
    int n = (7 - back) * sellingTills * 4;
    // Each selling till writes four bills. With two tills, back = 6 numbers the day's bills n = 8
    // to 15, and back = 5 numbers them 16 to 23.
    for (int till = 1; till <= sellingTills; ++till) {
        for (int bill = 1; bill <= 4; ++bill, ++n) {
            const QString pos = QString("%1").arg(till, 2, 10, QChar('0'));
            const QString number = QString("%1").arg(bill, 4, 10, QChar('0'));
            // The hour is 8 + 2 × bill + till and the minute is n × 7 mod 60: till 2, bill 3 with
            // n = 10 is at 16:10.
            const QString time = QString("%1:%2").arg(8 + bill * 2 + till, 2, 10, QChar('0')).arg(n * 7 % 60, 2, 10, QChar('0'));
            // Only the fourth bill of till 1 three days back is charged to account 000001 with
            // method 06. Only the fourth bill of till 2 one day back stays pre-settled, and its
            // lines are flagged as well.
            const bool charged = back == 3 && till == 1 && bill == 4;
            const bool presettled = back == 1 && till == 2 && bill == 4;
            // The seller switches every three bill numbers.
            const QString seller = sellers[(n / 3) % 2];
            double total = 0;
            // A bill has one to three lines, and each takes the goods at (5n + 7 × line) mod the
            // goods count. For n = 10 there are 2 lines, taking goods 8 and 15.
            for (int line = 0; line < 1 + n % 3; ++line) {
                const Goods &g = goods[(n * 5 + line * 7) % goodsCount];
                // A customer brings back one piece of the bill before's goods now and then.
                const double quantity = line == 1 && n % 5 == 0 ? -1 : 1 + (n + line) % 3;
                const double amount = cents(quantity * g.price);
                total += amount;
                // Sold at the list price: the till's category for such a line, by the piece or by the pack.
                const char *kind = g.packOf > 1 ? "整" : "零";
                insertRow(server, "帐单库",
                          {"分店编码", "记帐日期", "记帐时间", "POS_ID", "序号", "编码", "成本", "单价", "优惠价", "数量",
                           "小计", "优惠小计", "成本小计", "销售类别", "操作员", "库存统计", "帐单预结", "仓库编码"},
                          {"0001", date, time, pos, number, g.code, g.cost, g.price, g.price, quantity, amount, amount,
                           cents(quantity * g.cost), kind, seller, true, presettled, "00"});
            }
            // The header's total is the sum of the rounded line amounts, with no discount; only
            // the charged bill names a customer account.
            insertRow(server, "帐单头库",
                      {"分店编码", "记帐日期", "记帐时间", "POS_ID", "序号", "会员单位", "合计", "折扣", "实收",
                       "分担金额", "结算方式", "统计类别", "操作员", "帐单预结"},
                      {"0001", date, time, pos, number, charged ? "000001" : "", total, 0.0, total, 0.0,
                       charged ? "06" : "01", charged ? "6" : "1", seller, presettled});
        }
    }
}

void setDemoWeekStock(db::Database &server)
{
    const struct {
        const char *warehouse, *code;
        double stock;
    } changes[] = {{"01", "010004", 0}, {"01", "030002", 0}, {"01", "040002", 400}, {"00", "020001", 300}};
    // Sets four stock quantities directly: two goods are emptied in warehouse 01, one is raised
    // there and one is raised on the shop floor.
    for (const auto &c : changes)
        server.execute("update 库存信息 set 库存量 = ? where 仓库 = ? and 编码 = ?", {c.stock, c.warehouse, c.code});
}

void addDemoShop(db::Database &server, const QString &operatorPassword)
{
    // Each step only inserts or updates its own rows. The card step's date and the texts' rows
    // come from rows already in the database. Sales are added separately through addDemoSales.
    addCategoriesAndGoods(server);
    addPartners(server);
    addStockSetup(server);
    addPayMethods(server);
    addOperators(server, operatorPassword);
    addCardsAndTexts(server);
}

} // namespace schema
