/*
 * Builds the setting that every sales test runs in. SetUp runs the base fixture first.
 * cashierAtWork then fills the global settings, site and operator, and the station receives three
 * payment methods, six goods, two member accounts and two discount cards. markSpecial and markGift
 * change goods rows afterwards. openSession hands out an opened BillSession whose notices go to
 * the message recorder. line, lineCount and header read the stored bill back, using the open bill
 * unless a number is given.
 */
#include "tests/cashier/SalesShop.h"

#include "cashier/model/PromotionWindow.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillOperator.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"

using namespace till;

// Static and working only on globals, so code outside this fixture can put the till into the same
// state; the data folder is its only input.
void SalesShop::cashierAtWork(const QString &dataFolder)
{
    TillSettings.BusinessDate = QString::fromLatin1(BusinessDay);
    TillSettings.DataPath = dataFolder;
    TillSettings.UserName = QStringLiteral("星光超市");
    TillSettings.GoodsCodeLength = 6;
    TillSettings.RoundingMode = 1;
    TillSettings.MaxLineQuantity = db::Currency(100);
    TillSettings.ScaleBarcodes = QStringLiteral("Y");
    TillSettings.ScaleBarcodePrefix = QStringLiteral("2");
    TillSettings.ScaleBarcodeRule = QStringLiteral("1");
    TillSettings.ScaleValueDigits = 5;
    TillSettings.MemberUnitDiscount = QStringLiteral("Y");
    TillSettings.PrintEnabled = true;
    TillSettings.WarehouseCode = QStringLiteral("01");
    TillSettings.ScreenLayout = QStringLiteral("800*600");
    TillSite = {QStringLiteral("01"), QStringLiteral("收银机01"), QStringLiteral("前台收银")};
    TillOperator.Code = QStringLiteral("1001");
    TillOperator.Name = QStringLiteral("李明");
    TillOperator.CashierLevel = QStringLiteral("4");
    // Grants all four rights at once, so a test about a missing right has to revoke that right
    // itself.
    TillOperator.MayVoid = TillOperator.MayRefund = TillOperator.MayChangePrice = TillOperator.MayReprint = true;
    // Empties the three promotion windows so that none left by an earlier test applies.
    SpecialPriceWindow = GiftWindow = BillWindow = {};
}

void SalesShop::SetUp()
{
    TillShop::SetUp();
    cashierAtWork(data());
    // Existing payment methods are dropped so that exactly these three exist: cash 01, card 02 and
    // member signing 06.
    onStation(QStringLiteral("delete from 结算方式"));
    for (const auto &[code, name, category] : {std::tuple{"01", "现金", "1"}, std::tuple{"02", "储值卡", "2"},
                                               std::tuple{"06", "会员签单", "6"}})
        onStation(QStringLiteral("insert into 结算方式 (编码,结算方式,统计类别) values (?,?,?)"), {code, name, category});
    // Biscuits A and B share one barcode, so a barcode can match two goods; the water case counts
    // as 24, apples are weighed and have no barcode, and the open-price sugar has every price at
    // 0.
    const GoodsRow rows[] = {
        {goods::Cola, "6901234500012", "KL", "可乐", {10, 9.5, 9, 8.5}},
        {goods::WaterCase, "6901234500029", "KSX", "矿泉水箱", {30, 29, 28, 27}, 24},
        {goods::Apples, "", "PG", "苹果", {9.8, 9.5, 9.2, 9}, 1, true},
        {"100003", "6900000000001", "BGA", "饼干A", {5, 4.8, 4.6, 4.4}},
        {"100004", "6900000000001", "BGB", "饼干B", {6, 5.8, 5.6, 5.4}},
        {goods::OpenPrice, "", "SZT", "散装糖", {0, 0, 0, 0}},
    };
    for (const GoodsRow &row : rows)
        addGoods(row);
    // Account B is locked and A is not.
    onStation(QStringLiteral("insert into 客户帐卡 (外码,帐号,客户名称,帐号封锁,客户级别) values "
                             "('A','000001','阳光食堂',False,2), ('B','000002','封锁单位',True,3)"));
    onStation(QStringLiteral("insert into 优惠卡信息 (编码,卡号,优惠级别,有效期) values "
                             "('1','C001','4','2003-12-31'), ('2','C002','3','2003-01-01')"));
}

void SalesShop::addGoods(const GoodsRow &g) const
{
    // Cost is 60% of the first price, so 10 for cola gives 6; the promotion price starts equal to
    // the first price, and points and stock counting are always on.
    onStation(QStringLiteral("insert into 商品信息 (编码,条码,助记码,品名,规格,单位,折合数量,成本,单价1,单价2,单价3,单价4,"
                             "促销单价,积分统计,库存统计,称重商品) values (?,?,?,?,'','',?,?,?,?,?,?,?,True,True,?)"),
              {g.code, g.barcode, g.mnemonic, g.name, g.packOf, g.prices[0] * 0.6, g.prices[0], g.prices[1], g.prices[2],
               g.prices[3], g.prices[0], g.weighed});
}

void SalesShop::markSpecial(const QString &code, double price) const
{
    onStation(QStringLiteral("update 商品信息 set 促销类别='特', 促销单价=? where 编码=?"), {price, code});
}

void SalesShop::markGift(const QString &code, double quantity) const
{
    onStation(QStringLiteral("update 商品信息 set 促销类别='赠', 限购数量=? where 编码=?"), {quantity, code});
}

std::unique_ptr<BillSession> SalesShop::openSession(bool weighedLineExemption)
{
    // The clock lambda captures this, so changing `clock` after opening still moves the session's
    // time.
    auto session = std::make_unique<BillSession>(BillSession::Options{weighedLineExemption});
    session->setClock([this] { return clock; });
    // Its boxes are shown as the sales window shows them, for the recorder to answer.
    QObject::connect(session.get(), &BillSession::notice, session.get(), tellerFor(nullptr));
    // The session is opened only after the connection, so notices raised while opening reach the
    // recorder.
    session->open();
    return session;
}

db::Value SalesShop::line(const QString &code, const char *column, const QString &number) const
{
    // The column is spliced into the text because a column name cannot be a bound parameter; an
    // empty number means TillSettings.BillNumber at the time of the call.
    return stationValue(QStringLiteral("select %1 from 帐单库 where 记帐日期=? and 序号=? and 编码=?").arg(QString::fromUtf8(column)),
                        {QString::fromLatin1(BusinessDay), number.isEmpty() ? TillSettings.BillNumber : number, code});
}

int SalesShop::lineCount(const QString &number) const
{
    // Counts every line of the bill, whatever its goods.
    return int(stationValue(QStringLiteral("select count(*) from 帐单库 where 记帐日期=? and 序号=?"),
                            {QString::fromLatin1(BusinessDay), number.isEmpty() ? TillSettings.BillNumber : number})
                   .toInt());
}

db::Value SalesShop::header(const char *column, const QString &number) const
{
    return stationValue(QStringLiteral("select %1 from 帐单头库 where 记帐日期=? and 序号=?").arg(QString::fromUtf8(column)),
                        {QString::fromLatin1(BusinessDay), number.isEmpty() ? TillSettings.BillNumber : number});
}
