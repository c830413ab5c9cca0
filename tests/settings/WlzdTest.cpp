// The station site dialog: what is typed, the Serial row it becomes, and what writes nothing.
#include "cashier/model/TillSettings.h"
#include "settings/Wlzd.h"
#include "tests/settings/SetvaneShop.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace setvane;

namespace {

using WlzdTest = SetvaneShop;

// One row of the table-driven save test: the text typed into the four boxes, the Serial columns
// expected afterwards and the last message expected.
struct SiteCase {
    const char *name;
    bool untickNetwork;
    const char *server, *folder, *site, *warehouse;
    // Serial afterwards (网络站点, 数据路径, 仓库编码), or empty when nothing may be written.
    std::vector<const char *> stored;
    const char *message;
};

QString serialRow(const QMap<QString, QString> &row)
{
    // Joins site code, data path and warehouse code with "|" so a whole row compares as one
    // string, for example 01|\\shopsrv\data|00.
    return QStringList{row.value(QStringLiteral("网络站点")), row.value(QStringLiteral("数据路径")),
                       row.value(QStringLiteral("仓库编码"))}
        .join(QLatin1Char('|'));
}

} // namespace

TEST_F(WlzdTest, TypedValuesBecomeTheSerialRow)
{
    // The data path is built from two backslashes, the server, a backslash and the folder, so an
    // empty server leaves three backslashes before data. Blanks around each value are trimmed and
    // an apostrophe is stored as typed. A blank site code, warehouse or folder writes nothing, and
    // a three-character site code is refused with a message naming the two-character limit.
    const std::vector<SiteCase> cases = {
        {"with a server", false, "shopsrv", "data", "01", "00", {"01", "\\\\shopsrv\\data", "00"}, "数据写入成功！"},
        {"an empty server name", false, "", "data", "02", "00", {"02", "\\\\\\data", "00"}, "数据写入成功！"},
        {"blanks around every value", false, " shopsrv ", "  shop data ", " 03", "01 ", {"03", "\\\\shopsrv\\shop data", "01"},
         "数据写入成功！"},
        {"an apostrophe as typed", false, "o'srv", "O'Brien", "04", "00", {"04", "\\\\o'srv\\O'Brien", "00"}, "数据写入成功！"},
        {"a blank site code", false, "shopsrv", "data", "  ", "00", {}, ""},
        {"a blank warehouse", false, "shopsrv", "data", "01", " ", {}, ""},
        {"a blank data folder", false, "shopsrv", " ", "01", "00", {}, ""},
        {"a site code wider than its column", false, "shopsrv", "data", "123", "00", {},
         "【网络站点】最多只能有2个字符（一个汉字算两个），数据未写入！"},
    };
    for (const SiteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same known row, so a case that must write nothing is checked
        // by finding xx, old and yy unchanged.
        onStation(QStringLiteral("update Serial set 网络站点 = 'xx', 数据路径 = 'old', 仓库编码 = 'yy'"));
        // Clears earlier messages so the last message belongs to this case alone.
        recorder_.clear();
        auto wlzd = show<Wlzd>();
        type(wlzd.get(), "txtName", QString::fromUtf8(c.server));
        type(wlzd.get(), "txtPath", QString::fromUtf8(c.folder));
        type(wlzd.get(), "txtPosId", QString::fromUtf8(c.site));
        type(wlzd.get(), "txtCk", QString::fromUtf8(c.warehouse));
        click(wlzd.get(), "cmdOk");
        // The untouched row is the default expectation; only cases with stored values replace it.
        QStringList expected{QStringLiteral("xx"), QStringLiteral("old"), QStringLiteral("yy")};
        if (!c.stored.empty())
            expected = {QString::fromUtf8(c.stored[0]), QString::fromUtf8(c.stored[1]), QString::fromUtf8(c.stored[2])};
        EXPECT_EQ(serialRow(stationRow(QStringLiteral("Serial"))), expected.join(QLatin1Char('|')));
        EXPECT_EQ(recorder_.lastMessage(), QString::fromUtf8(c.message));
        // Saving, refusing and writing nothing all leave the dialog shown.
        EXPECT_TRUE(wlzd->isVisible()) << "the dialog stays open";
    }
}

TEST_F(WlzdTest, StandaloneTheStationIsItsOwnServerAndTheTillStartsOnline)
{
    auto wlzd = show<Wlzd>();
    auto *name = wlzd->findChild<QLineEdit *>(QStringLiteral("txtName"));
    auto *path = wlzd->findChild<QLineEdit *>(QStringLiteral("txtPath"));
    type(wlzd.get(), "txtName", QStringLiteral("shopsrv"));
    // Unticking the network box fills the data folder with station() and keeps the typed server
    // name in an enabled box.
    click(wlzd.get(), "chkWl");
    EXPECT_EQ(path->text(), station()) << "unticked, the data folder is the program folder";
    EXPECT_EQ(name->text(), QStringLiteral("shopsrv"));
    EXPECT_TRUE(name->isEnabled());
    type(wlzd.get(), "txtPosId", QStringLiteral("01"));
    click(wlzd.get(), "cmdOk");
    // The warehouse code was not typed, yet 00 is saved, which is the value that box starts with.
    EXPECT_EQ(serialRow(stationRow(QStringLiteral("Serial"))), QStringLiteral("01|%1|00").arg(station()));
    // Ticking again clears the server name but leaves the folder as it was.
    click(wlzd.get(), "chkWl");
    EXPECT_TRUE(name->text().isEmpty()) << "ticked again, the server name is emptied";
    EXPECT_EQ(path->text(), station());

    // The till finds its own Mis as the server's and takes the date from its own 收银日期信息.
    onStation(QStringLiteral("insert into 收银日期信息 (编码,记帐日期) values ('01','2003-07-01')"));
    queueStart();
    auto session = start();
    // A null session means the till did not start; the last message is printed to show why.
    ASSERT_NE(session, nullptr) << recorder_.lastMessage().toStdString();
    EXPECT_EQ(till::TillSettings.CurrentDataPath, station());
    EXPECT_EQ(till::TillSettings.BusinessDate, QStringLiteral("2003-07-01"));
}

TEST_F(WlzdTest, EnterLeadsThroughTheBoxesToSaveAndReopeningShowsTheInitialValues)
{
    {
        auto wlzd = show<Wlzd>();
        type(wlzd.get(), "txtName", QStringLiteral("shopsrv"));
        // Enter moves the focus in order from txtName to txtPath, txtPosId and txtCk, then to the
        // OK button.
        pressEnter(wlzd.get(), "txtName");
        EXPECT_EQ(wlzd->focusWidget()->objectName(), QStringLiteral("txtPath"));
        type(wlzd.get(), "txtPath", QStringLiteral("data"));
        pressEnter(wlzd.get(), "txtPath");
        EXPECT_EQ(wlzd->focusWidget()->objectName(), QStringLiteral("txtPosId"));
        auto *site = wlzd->findChild<QLineEdit *>(QStringLiteral("txtPosId"));
        // The site box selects all its text when Enter brings the focus to it.
        EXPECT_EQ(site->selectedText(), site->text());
        type(wlzd.get(), "txtPosId", QStringLiteral("02"));
        pressEnter(wlzd.get(), "txtPosId");
        auto *warehouse = wlzd->findChild<QLineEdit *>(QStringLiteral("txtCk"));
        EXPECT_EQ(wlzd->focusWidget(), warehouse);
        EXPECT_EQ(warehouse->selectedText(), QStringLiteral("00")) << "the box selects its text on focus";
        pressEnter(wlzd.get(), "txtCk");
        EXPECT_EQ(wlzd->focusWidget()->objectName(), QStringLiteral("cmdOk"));
        // Enter on the last box only moves the focus, so the row still holds its earlier site code
        // 01 until Return on the button saves.
        EXPECT_EQ(stationRow(QStringLiteral("Serial")).value(QStringLiteral("网络站点")), QStringLiteral("01"));
        QTest::keyClick(wlzd->focusWidget(), Qt::Key_Return);
        // The server and folder are joined as \\shopsrv\data.
        EXPECT_EQ(serialRow(stationRow(QStringLiteral("Serial"))), QStringLiteral("02|\\\\shopsrv\\data|00"));
    }
    // The first dialog was destroyed at the closing brace, so this is a new one. It shows the tick
    // set, three empty boxes, 00 and the title rather than the row just saved.
    auto again = show<Wlzd>();
    EXPECT_TRUE(again->findChild<QCheckBox *>(QStringLiteral("chkWl"))->isChecked());
    for (const char *box : {"txtName", "txtPath", "txtPosId"})
        EXPECT_TRUE(again->findChild<QLineEdit *>(QString::fromLatin1(box))->text().isEmpty()) << box;
    EXPECT_EQ(again->findChild<QLineEdit *>(QStringLiteral("txtCk"))->text(), QStringLiteral("00"));
    EXPECT_EQ(again->windowTitle(), QStringLiteral("网络站点"));
}
