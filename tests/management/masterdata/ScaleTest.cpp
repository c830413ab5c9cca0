// The barcode-scale goods: goods chosen on the criteria form and copied with preset values into
// 条码称, the text file 商品库.TXT against its expected GBK bytes (prices in fen exactly, separators
// in names harmless), the numbering of the file's columns, and the checks of the transfers.
#include "tests/support/BackOffice.h"

#include "management/records/Globals.h"
#include "management/masterdata/Sctmcxx.h"
#include "management/masterdata/Sctmcxx2.h"
#include "platform/db/Recordset.h"
#include "platform/text/Gbk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

using namespace testing_support;

namespace {

// Each test starts from the FormTest shop with the scale barcode prefix set to "2", so every
// barcode written to the file is that digit followed by the goods code: 090001 becomes 2090001 and
// 010001 becomes 2010001.
class ScaleTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        // The prefix is set after the base SetUp has run, so this value is the one in force for
        // every test.
        AppInfo.ScaleBarcodePrefix = QStringLiteral("2");
    }

    // Opens the scale database in the shop's data folder anew on each call. The handle lives only
    // as long as the returned value.
    db::Database scaleGoods() const { return db::Database::open(shop_.dataFolder() + QStringLiteral("/条码称")); }
    // Reads every row of the scale table's 商品信息. Each field becomes text, in the order of the
    // given column list, so a test can compare the whole table as nested string lists. An empty
    // table gives an empty list.
    QList<QStringList> scaleRows(const QString &columns) const
    {
        db::Database db = scaleGoods();
        QList<QStringList> rows;
        for (db::Recordset rs = db.openRecordset(QStringLiteral("select %1 from 商品信息").arg(columns)); !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row << rs.value(i).toString();
            rows << row;
        }
        return rows;
    }
    // Reads the written file whole as raw bytes, so its encoding is checked byte for byte. A
    // missing file yields a marker text rather than empty bytes, so a write that never happened
    // fails visibly instead of matching an empty expectation.
    QByteArray fileBytes() const
    {
        QFile file(QDir(shop_.backOfficeFolder()).filePath(QStringLiteral("商品库.TXT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    // Inserts a goods row into the shop's main database. The barcode is "6999" plus the code, both
    // name fields get the same name, the category is 05, the supplier is 0004, the stock code is
    // the code and the conversion quantity is 1. The weighed flag decides whether the weighed
    // filter lets the row through.
    void addGoods(const char *code, const char *name, double price, bool weighed) const
    {
        shop_.execute(QStringLiteral("insert into 商品信息 (编码,条码,品名,品名2,单价1,称重商品,品种类别,供应商,库存编码,折合数量) "
                                     "values (?,?,?,?,?,?,'05','0004',?,1)"),
                      {code, QStringLiteral("6999%1").arg(code), name, name, price, weighed, code});
    }

    // The presets every transfer needs.
    static void typePresets(QWidget *form)
    {
        // The five values reach every copied row as 保质期 7, 称重标志 0, 商品数量 1, 单位编号 公斤 and 商品部门 12, as
        // the first test's expected rows show. Leaving any one of them empty stops a single
        // transfer with its own message.
        type(form, "txtBzq", "7");
        type(form, "txtCsfs", "0");
        type(form, "txtSl", "1");
        type(form, "txtDw", "公斤");
        type(form, "txtBm", "12");
    }
};

// A hidden order box stands for an unticked column and reads "-", so the four boxes can be
// compared as one joined string.
QString numberOf(QWidget *form, const char *box)
{
    auto *number = control<QLineEdit>(form, QString::fromLatin1(box));
    return number->isVisible() ? number->text() : QStringLiteral("-");
}

} // namespace

// Five goods are added and four are weighed; 牛奶 is not weighed, so the weighed filter keeps it
// out. Prices are written in fen: 12.5 gives 1250, 0.57 gives 57 and 1.15 gives 115, so the
// conversion rounds rather than truncates.
TEST_F(ScaleTest, TheFileHoldsTheChosenWeighedGoodsInGbk)
{
    addGoods("090001", "苹果", 12.5, true);
    addGoods("090002", "香蕉,进口", 0.29, true); // 0.29 × 100 is 28.999… in doubles
    addGoods("090003", "牛奶", 1.1, false);
    // The CR LF inside this name comes out as a single blank in the file line, so a name cannot
    // split a record.
    addGoods("090004", "散装\r\n鸡蛋", 0.57, true);
    addGoods("090005", "一级红枣", 1.15, true);

    Sctmcxx criteria;
    criteria.show();
    click(&criteria, "chkCz");
    type(&criteria, "txtBmBegin", "090001");
    type(&criteria, "txtBmEnd", "090009");
    // The criteria form opens the transfer form modally, and the recorder runs this handler on it.
    // The handler fills the presets, chooses fen, copies a range, ticks three more columns and
    // writes the file. Returning 0 closes the modal.
    recorder_.onModal([this](QDialog *form) {
        typePresets(form);
        click(form, "optDj(1)"); // 分
        // The answer is queued before the click, because cmdSpxx(2) asks for the range through an
        // input prompt that the recorder answers.
        recorder_.answerInput(QStringLiteral("090001-090009"));
        click(form, "cmdSpxx(2)");
        // Ticked in this order, 单价, 条形码 and 称重 take numbers 3, 4 and 5 after 编码 and 品名. Each line
        // therefore reads code, name, price, barcode, weighed flag.
        for (const char *column : {"chkDj", "chkTxm", "chkCz"})
            click(form, QString::fromLatin1(column));
        click(form, "cmdSpxx(6)");
        return 0;
    });
    // Clicking cmdSpxx(0) on the criteria form runs the handler above. Exactly one modal is
    // expected, and it is the transfer form.
    click(&criteria, "cmdSpxx(0)");
    ASSERT_EQ(recorder_.modals().size(), 1u);
    EXPECT_EQ(recorder_.modals().back().objectName, "Sctmcxx2");

    // Only the four weighed goods were copied, each carrying the presets and its price in fen.
    EXPECT_EQ(scaleRows("编码,单价,保质期,称重标志,商品部门,商品数量,单位编号"),
              (QList<QStringList>{{"090001", "1250", "7", "0", "12", "1", "公斤"},
                                  {"090002", "29", "7", "0", "12", "1", "公斤"},
                                  {"090004", "57", "7", "0", "12", "1", "公斤"},
                                  {"090005", "115", "7", "0", "12", "1", "公斤"}}));
    // Each line ends in CR LF; the name bytes are the GBK form of the goods names.
    const QByteArray expected = "090001,\xC6\xBB\xB9\xFB" ",1250,2090001,0\r\n"
                                "090002,\xCF\xE3\xBD\xB6\xA3\xAC\xBD\xF8\xBF\xDA" ",29,2090002,0\r\n"
                                "090004,\xC9\xA2\xD7\xB0" " \xBC\xA6\xB5\xB0" ",57,2090004,0\r\n"
                                "090005,\xD2\xBB\xBC\xB6\xBA\xEC\xD4\xE6" ",115,2090005,0\r\n";
    EXPECT_EQ(fileBytes(), expected);
    // The success message gives the back-office folder in native separators and then the file
    // name.
    EXPECT_EQ(recorder_.lastMessage(), QStringLiteral("文件写入成功！\r\n\r\n文件位置[%1]\r\n\r\n文 件 名[商品库.TXT]")
                                           .arg(QDir::toNativeSeparators(shop_.backOfficeFolder())));
    EXPECT_EQ(recorder_.messages().back().title, "【条码称信息管理】");
}

TEST_F(ScaleTest, TickedColumnsAreNumberedInTheOrderTicked)
{
    {
        db::Database db = scaleGoods();
        // The braces end this handle's scope before the form works on the same table. The single
        // row holds the price in yuan, 12.5.
        db.execute("insert into 商品信息 (编码,品名,单价,保质期,称重标志) values ('010001','苹果',12.5,'7','1')");
    }
    // Each case gives the boxes clicked in turn, the numbers the four order boxes show afterwards,
    // and the only line of the written file. Clicking a ticked box again unticks it and renumbers
    // the rest: in the second case 单价 takes 3, loses it, and 保质期 moves from 4 to 3.
    const struct {
        std::vector<const char *> clicks;
        const char *numbers; // 单价 保质期 称重标志 条形码, "-" where hidden
        const char *line;
    } cases[] = {
        {{"chkDj", "chkTxm"}, "3 - - 4", "010001,苹果,12.5,2010001"},
        {{"chkDj", "chkBzq", "chkDj"}, "- 3 - -", "010001,苹果,7"},
        {{"chkDj", "chkBzq", "chkDj", "chkCz"}, "- 3 4 -", "010001,苹果,7,1"},
        // 编码 and 品名 stay ticked.
        {{"chkBm", "chkPm"}, "- - - -", "010001,苹果"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Each case opens a fresh form with empty criteria, so every case starts with just 编码 and
        // 品名 ticked as columns 1 and 2.
        Sctmcxx2 form(ScaleCriteria{});
        form.show();
        for (const char *box : c.clicks)
            click(&form, QString::fromLatin1(box));
        EXPECT_EQ(QStringList({numberOf(&form, "txtcDj"), numberOf(&form, "txtcBzq"), numberOf(&form, "txtcCz"),
                               numberOf(&form, "txtcTxm")})
                      .join(' '),
                  QString::fromLatin1(c.numbers));
        // Clicking 编码 and 品名 leaves them ticked, which is why the last case writes only code and
        // name.
        EXPECT_TRUE(control<QCheckBox>(&form, "chkBm")->isChecked());
        EXPECT_TRUE(control<QCheckBox>(&form, "chkPm")->isChecked());
        click(&form, "cmdSpxx(6)");
        // The file is decoded from GBK before comparing. No fen choice is made here, so the price
        // is written as 12.5.
        EXPECT_EQ(text::fromGbk(fileBytes()), QString::fromUtf8(c.line) + "\r\n");
    }
}

TEST_F(ScaleTest, TransfersCheckThePresetsAndCopyInYuanOrFen)
{
    // Empty criteria offer every goods of the shop while the scale table is still empty, so both
    // void buttons are hidden and writing the file is refused.
    Sctmcxx2 form(ScaleCriteria{});
    form.show();
    EXPECT_FALSE(control<QWidget>(&form, "cmdSpxx(3)")->isVisible()) << "an empty scale table: nothing to void";
    EXPECT_FALSE(control<QWidget>(&form, "cmdSpxx(4)")->isVisible());
    click(&form, "cmdSpxx(6)");
    EXPECT_EQ(recorder_.lastMessage(), "无商品信息，无法写文件！");

    // The checks of a single transfer in their order, each with the box still empty.
    auto *goods = control<QTableView>(&form, "grdSpxx");
    // Finds the fixture goods 050001 by the grid's first column, or gives -1 when it is missing.
    const int goodsRow = [&] {
        for (int row = 0; row < goods->model()->rowCount(); ++row)
            if (goods->model()->index(row, 0).data().toString() == "050001")
                return row;
        return -1;
    }();
    ASSERT_GE(goodsRow, 0) << "with no criteria every goods is offered";
    pickRow(&form, "grdSpxx", goodsRow);
    // The checks are listed in the order the transfer makes them. Each click stops at the first
    // empty box, shows that box's message and focuses it. The loop then types "3", so the next
    // click reaches the next check.
    const std::pair<const char *, const char *> checks[] = {{"txtBzq", "请输入保质期！"},   {"txtCsfs", "请输入出售方式！"},
                                                            {"txtSl", "请输入数量！"},      {"txtDw", "请输入称重单位编码！"},
                                                            {"txtBm", "请输入商品部门信息！"}};
    for (const auto &[box, message] : checks) {
        click(&form, "cmdSpxx(1)");
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(message));
        EXPECT_EQ(form.focusWidget()->objectName(), box);
        type(&form, box, "3");
    }
    // With all five boxes filled and yuan as the default, the price is copied as 9.8.
    click(&form, "cmdSpxx(1)"); // in yuan
    EXPECT_EQ(scaleRows("编码,品名,单价"), (QList<QStringList>{{"050001", "苹果", "9.8"}}));
    EXPECT_TRUE(control<QWidget>(&form, "cmdSpxx(3)")->isVisible());
    // Copying the same goods a second time is refused with a message and adds no row.
    click(&form, "cmdSpxx(1)");
    EXPECT_EQ(recorder_.lastMessage(), "该商品已转入。");

    // A range replaces what is there with the presets of now; the department is no check of it.
    type(&form, "txtBzq", "15");
    type(&form, "txtBm", "");
    // Fen makes the range copy 9.8 as 980 and 5.98 as 598.
    click(&form, "optDj(1)");
    // An empty answer does nothing and shows nothing. Blanks around the codes and the dash are
    // trimmed, so the last answer copies 050001 and 050002.
    const struct {
        const char *answer;
        const char *message; // nullptr: copied without a message
    } ranges[] = {
        {"", nullptr},
        {"050001", "请输入商品编码段！\r\n\r\n如：010001-010050"},
        {"059999-060000", "无此起始商品信息！"},
        {"050002-050001", nullptr}, // a start beyond the end copies nothing
        {" 050001 - 050002 ", nullptr},
    };
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.answer);
        // The recorder is cleared for each answer, so lastMessage is empty when that answer shows
        // no message.
        recorder_.clear();
        recorder_.answerInput(QString::fromUtf8(r.answer));
        click(&form, "cmdSpxx(2)");
        EXPECT_EQ(recorder_.lastMessage(), r.message ? QString::fromUtf8(r.message) : QString());
    }
    // The earlier 050001 row, copied in yuan with the old presets, is replaced by the range copy:
    // 980, 15 and an empty department.
    EXPECT_EQ(scaleRows("编码,单价,保质期,商品部门"),
              (QList<QStringList>{{"050001", "980", "15", ""}, {"050002", "598", "15", ""}}))
        << "the row copied again replaced";

    // cmdSpxx(3) voids only the row on show, which is the last one copied, 050002.
    click(&form, "cmdSpxx(3)");
    EXPECT_EQ(scaleRows("编码"), (QList<QStringList>{{"050001"}})) << "the row on show, the last";
    // cmdSpxx(4) voids every row, and both void buttons hide again.
    click(&form, "cmdSpxx(4)");
    EXPECT_TRUE(scaleRows("编码").isEmpty());
    EXPECT_FALSE(control<QWidget>(&form, "cmdSpxx(3)")->isVisible());
    EXPECT_FALSE(control<QWidget>(&form, "cmdSpxx(4)")->isVisible());
    EXPECT_TRUE(shop_.logRows().empty()) << "no log rows";
}

TEST_F(ScaleTest, CriteriaChooseTheGoodsOffered)
{
    // Opens the criteria form and lets choose set its criteria. It then runs the query and
    // collects the codes in the transfer form's grid, in grid order. When no goods are offered,
    // the transfer button must also be hidden.
    const auto offered = [this](const std::function<void(QDialog &)> &choose) {
        Sctmcxx criteria;
        criteria.show();
        choose(criteria);
        QStringList codes;
        recorder_.onModal([&codes](QDialog *form) {
            auto *grid = control<QTableView>(form, "grdSpxx");
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                codes << grid->model()->index(row, 0).data().toString();
            if (codes.isEmpty()) {
                EXPECT_FALSE(control<QWidget>(form, "cmdSpxx(1)")->isVisible()) << "nothing to copy";
            }
            return 0;
        });
        click(&criteria, "cmdSpxx(0)");
        return codes;
    };
    // With no criteria, the count matches every row of the shop's 商品信息.
    EXPECT_EQ(offered([](QDialog &) {}).size(), shop_.rowCount("商品信息"));
    EXPECT_EQ(offered([](QDialog &f) { click(&f, "chkCz"); }), QStringList({"050001", "050002", "050003"}));
    EXPECT_EQ(offered([](QDialog &f) {
                  // The category, together with the code range, narrows the goods to two.
                  control<QComboBox>(&f, "cboPzlb")->setCurrentIndex(2); // 02 饮料
                  type(&f, "txtBmBegin", "020002");
                  type(&f, "txtBmEnd", "020003");
              }),
              QStringList({"020002", "020003"}));
    // A code with an apostrophe is a code like any other.
    EXPECT_TRUE(offered([](QDialog &f) { type(&f, "txtBmEnd", "0'"); }).isEmpty());

    // The supplier from the pop-up; a search text with an apostrophe finds nothing and breaks nothing.
    const auto bySupplier = [this](QDialog &f) {
        // Searching with an apostrophe finds no supplier and empties the search box. Searching
        // "果蔬" then finds one supplier, which 确定 copies into txtGys. The pop-up hides and its list
        // returns to all four suppliers.
        click(&f, "cmdGys");
        type(&f, "txtCx", "O'Brien");
        click(&f, "cmdCx(0)");
        EXPECT_EQ(control<QTableView>(&f, "grdGys")->model()->rowCount(), 0);
        EXPECT_EQ(control<QLineEdit>(&f, "txtCx")->text(), QString()) << "emptied after 查询";
        type(&f, "txtCx", "果蔬");
        click(&f, "cmdCx(0)");
        click(&f, "cmdCx(1)"); // 确定
        EXPECT_EQ(control<QLineEdit>(&f, "txtGys")->text(), "绿源果蔬配送中心");
        EXPECT_FALSE(control<QWidget>(&f, "fraGys")->isVisible());
        EXPECT_EQ(control<QTableView>(&f, "grdGys")->model()->rowCount(), 4) << "the whole list again";
    };
    EXPECT_EQ(offered(bySupplier), QStringList({"050001", "050002", "050003"}));
    // 退出 of the pop-up drops the supplier.
    EXPECT_EQ(offered([&](QDialog &f) {
                  // Reopening the pop-up and pressing 退出 empties the supplier, so every goods is
                  // offered again.
                  bySupplier(f);
                  click(&f, "cmdGys");
                  click(&f, "cmdCx(2)");
                  EXPECT_EQ(control<QLineEdit>(&f, "txtGys")->text(), QString());
              }).size(),
              shop_.rowCount("商品信息"));
    // No step of these queries shows any message.
    EXPECT_TRUE(recorder_.messages().empty()) << recorder_.lastMessage().toStdString();
}
