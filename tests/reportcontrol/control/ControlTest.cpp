// The control as a host form meets it: a new control, its saved properties, FileName and its
// OnFileOpened, the frame, keys kept from the host's form, the page address, the grid's events on
// both interfaces, and objects that outlive their control.
#include "ControlFixture.h"

#include "reportcontrol/control/VorlynMembers.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/GridStructure.h"
#include "reportcontrol/grid/window/GridNames.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempShop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;

// The persisted properties in the order a saved bag holds them.
const QStringList kExchangeOrder = {
    QStringLiteral("_Version"), QStringLiteral("FileName"), QStringLiteral("Script"), QStringLiteral("CanSizeRow"),
    QStringLiteral("CanSizeCol"), QStringLiteral("Ruler"), QStringLiteral("Rows"), QStringLiteral("Cols"),
    QStringLiteral("NotScrollRows"), QStringLiteral("NotScrollCols"), QStringLiteral("PrintVorlynBackColor"),
    QStringLiteral("PrintCellBackColor"), QStringLiteral("FixedCellSelect"), QStringLiteral("MultiSelect"),
    QStringLiteral("PrintHeaderText"), QStringLiteral("PrintFooterText"), QStringLiteral("PrintHeaderLine"),
    QStringLiteral("PrintFooterLine"), QStringLiteral("PrintPageNo"), QStringLiteral("PrintDirectH"),
    QStringLiteral("PrintFullPage"), QStringLiteral("ConnectionString"), QStringLiteral("DatabaseTableName"),
    QStringLiteral("DatabaseActive"), QStringLiteral("Border3D"), QStringLiteral("RunStartScript"),
    QStringLiteral("ReadOnly"), QStringLiteral("DefaultLibFileName"), QStringLiteral("FocusCellShape"),
    QStringLiteral("DefaultFont.Name"), QStringLiteral("DefaultFont.Size"), QStringLiteral("DefaultFont.Weight"),
    QStringLiteral("DefaultFont.Charset"), QStringLiteral("DefaultFont.Italic"), QStringLiteral("DefaultFont.Underline"),
    QStringLiteral("DefaultFont.Strikethrough"),
};

// Saves into a fresh bag and records a test failure, without stopping, when save does not return
// S_OK.
PropertyBag savedBag(Control &c)
{
    PropertyBag bag;
    EXPECT_EQ(c.object->save(bag), S_OK);
    return bag;
}

TEST(Control, ANewControlIsABlankUntitledTableWithRulerAndFrame)
{
    Control c;
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    // Grid counts include the ruler row and column, so a table with 20 data rows and 10 columns
    // reads 21 by 11 here, while GetRowCount answers 20.
    EXPECT_EQ(grid.RowCount(), 21);
    EXPECT_EQ(grid.ColCount(), 11);
    EXPECT_EQ(c.call(QStringLiteral("GetRowCount")), Variant(qint16(20)));
    EXPECT_EQ(c.call(QStringLiteral("GetCurFileName")), Variant(QStringLiteral("无标题报表.vo")));
    // Exactly one entry, and without the Vorlyn. prefix, so the second object did not fire it.
    EXPECT_EQ(c.events.entries, QStringList{QStringLiteral("OnFileOpened(无标题报表.vo,0,NoError)")})
        << "fired on the control only";
    EXPECT_GT(grid.structure().GetRowHeight(0), 0) << "the ruler shows";
    EXPECT_GT(grid.structure().GetColWidth(0), 0);
    EXPECT_FALSE(c.ctrl().IsModified());

    // The default font goes into the table header as a pixel height.
    const qreal ppi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    EXPECT_EQ(grid.table().header().fontName(), QStringLiteral("宋体"));
    // Twelve points at the screen's logical DPI; at 96 dpi that is 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(grid.table().header().m_nFontHeight, qRound(12 * ppi / 72));
    EXPECT_EQ(grid.table().header().m_bFontBold, 0);

    // A sunken frame three pixels wide around the grid.
    const QRect inner = c.host->rect().adjusted(3, 3, -3, -3);
    // The grid is inset by 3 pixels on each side, for example 394 by 294 inside the default 400 by
    // 300 host.
    EXPECT_EQ(grid.geometry(), inner);
    const QImage image = c.ctrl().grab().toImage();
    const QColor dark = c.ctrl().palette().color(QPalette::Shadow);
    const QColor light = c.ctrl().palette().color(QPalette::Light);
    // The top three pixel rows must be all shadow colour, and the right three columns below them
    // all light colour.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < 3; ++y)
            ASSERT_EQ(image.pixelColor(x, y).rgb(), dark.rgb()) << x << "," << y;
    for (int y = 3; y < image.height(); ++y)
        for (int x = image.width() - 3; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y).rgb(), light.rgb()) << x << "," << y;

    // Turning the frame off lets the grid fill the host and marks the control modified.
    c.put(QStringLiteral("Border3D"), Variant(false));
    EXPECT_EQ(grid.geometry(), c.host->rect());
    EXPECT_TRUE(c.ctrl().IsModified());
}

TEST(Control, ADesignEnvironmentWithoutTheWindowGetsAFrameAndANote)
{
    // A site whose ambient user mode is false; the control's window is never created here.
    struct DesignSite : ClientSite, std::enable_shared_from_this<DesignSite> {
        std::shared_ptr<void> queryInterface(const Iid &) override { return nullptr; }
        bool ambientUserMode() const override { return false; }
    };
    Control c(nullptr, false);
    c.object->setClientSite(std::make_shared<DesignSite>());
    c.ctrl().resize(300, 60);
    const QImage image = c.ctrl().grab().toImage();
    const QRgb dark = c.ctrl().palette().color(QPalette::Shadow).rgb();
    // Pixel row 1 and pixel column 1 must be all shadow colour, so a frame is drawn even without
    // the grid window.
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(image.pixelColor(x, 1).rgb(), dark) << x;
    for (int y = 0; y < image.height(); ++y)
        ASSERT_EQ(image.pixelColor(1, y).rgb(), dark) << y;
    // The note is written inside the frame.
    int written = 0;
    // Counts pixels that differ from the one at (8,8) inside an 8-pixel margin; more than 50 shows
    // text was drawn there.
    for (int x = 8; x < image.width() - 8; ++x)
        for (int y = 8; y < image.height() - 8; ++y)
            written += image.pixelColor(x, y).rgb() != image.pixelColor(8, 8).rgb();
    EXPECT_GT(written, 50);
    EXPECT_FALSE(c.ctrl().hasGridWindow());
}

TEST(Control, SavedZeroRowsAndColumnsGiveTheSmallestTable)
{
    PropertyBag bag;
    bag.write(QStringLiteral("Rows"), Variant(qint16(0)));
    bag.write(QStringLiteral("Cols"), Variant(qint16(0)));
    Control c(&bag);
    // Rows and Cols of 0 are raised to 1 each, which gives 2 grid rows and 2 grid columns with the
    // ruler.
    EXPECT_EQ(c.ctrl().grid().RowCount(), 2);
    EXPECT_EQ(c.ctrl().grid().ColCount(), 2);
    EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(1)));
    EXPECT_EQ(c.get(QStringLiteral("Cols")), Variant(qint16(1)));
}

TEST(Control, PropertiesComeBackFromTheSavedBagInExchangeOrder)
{
    Control first;
    // Each value differs from a new control's default, so reading it back proves it was saved and
    // loaded.
    const std::vector<std::pair<QString, Variant>> values = {
        {QStringLiteral("Ruler"), Variant(false)},
        {QStringLiteral("NotScrollRows"), Variant(qint16(2))},
        {QStringLiteral("NotScrollCols"), Variant(qint16(1))},
        {QStringLiteral("Script"), Variant("Vorlyn.Print False")},
        {QStringLiteral("RunStartScript"), Variant(false)},
        {QStringLiteral("PrintHeaderText"), Variant("销售日报")},
        {QStringLiteral("PrintFooterLine"), Variant(true)},
        {QStringLiteral("PrintFullPage"), Variant(true)},
        {QStringLiteral("MultiSelect"), Variant(true)},
        {QStringLiteral("FixedCellSelect"), Variant(true)},
        {QStringLiteral("ReadOnly"), Variant(true)},
        {QStringLiteral("CanSizeRow"), Variant(false)},
        {QStringLiteral("ConnectionString"), Variant("Provider=shop;Data Source=Query")},
        {QStringLiteral("DatabaseTableName"), Variant("select * from 商品信息")},
        {QStringLiteral("Border3D"), Variant(false)},
        {QStringLiteral("DefaultLibFileName"), Variant("lib/shop.vol")},
        {QStringLiteral("FocusCellShape"), Variant(qint16(0x0103))},
    };
    for (const auto &[name, value] : values)
        first.put(name, value);
    const DispatchPtr font = first.get(QStringLiteral("DefaultFont")).dispatch();
    putProperty(font, QStringLiteral("Name"), Variant("楷体_GB2312"));
    // Bold is written here but read back as Weight, 700 below.
    putProperty(font, QStringLiteral("Bold"), Variant(true));

    const PropertyBag bag = savedBag(first);
    // The names must match kExchangeOrder exactly, including the DefaultFont fields split one per
    // entry.
    EXPECT_EQ(bag.names(), kExchangeOrder);
    EXPECT_FALSE(first.ctrl().IsModified()) << "saving clears the modified flag";
    // The bag goes through bytes and back, so the second control loads from the serialized form.
    const auto bytes = PropertyBag::fromBytes(bag.toBytes());
    ASSERT_TRUE(bytes);

    Control second(&*bytes);
    for (const auto &[name, value] : values)
        EXPECT_EQ(second.get(name), value) << name.toStdString();
    const DispatchPtr secondFont = second.get(QStringLiteral("DefaultFont")).dispatch();
    EXPECT_EQ(getProperty(secondFont, QStringLiteral("Name")), Variant("楷体_GB2312"));
    EXPECT_EQ(getProperty(secondFont, QStringLiteral("Weight")), Variant(qint16(700)));
    // The grid took its copies.
    vorlyn::CHostedTableCtrl &grid = second.ctrl().grid();
    // These check the grid's own state after the load, not only the control's properties.
    EXPECT_TRUE(grid.MultiSelect());
    EXPECT_TRUE(grid.ReadOnly());
    EXPECT_EQ(grid.NotScrollRows(), 2);
    EXPECT_EQ(grid.EnterDirection(), 1);
    EXPECT_EQ(grid.table().tableScript(), QStringLiteral("Vorlyn.Print False"));
    EXPECT_EQ(grid.table().sourceName(), QStringLiteral("select * from 商品信息"));
    EXPECT_EQ(grid.table().header().m_bFontBold, 1);
    // Ruler set to false shows as a zero height for row 0.
    EXPECT_EQ(grid.structure().GetRowHeight(0), 0) << "the ruler is hidden";
    EXPECT_EQ(grid.geometry(), second.host->rect()) << "no frame";
    EXPECT_FALSE(second.ctrl().IsModified());
}

TEST(Control, FileNameReportsTheRealResultOfTheOpen)
{
    testing_support::TempShop shop;
    testing_support::MessageRecorder recorder;
    // A file with the report's name but content that is not a report.
    QFile existing(shop.programPath(QStringLiteral("日报.vO")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("a report");
    existing.close();
    // An address on a port where nothing listens, so the open gets nothing back.
    const QString refused =
        QStringLiteral("http://127.0.0.1:%1/r.vO").arg(testing_support::LoopbackHttpServer::closedPort());

    struct Case {
        QString name;
        QString event;
        QString docName;
        int rows; // the table afterwards, ruler row included; it had 6
        QString message;
    };
    const QString badFile = QStringLiteral("打开文件时错误，可能是报表文件出现错误问题!");
    const QString badAddress = QStringLiteral("网络报表Vorlyn文件可能不存在或者路经有问题！");
    // The second case shows that the name in the event is trimmed of spaces, while the property
    // keeps the text as set.
    const Case cases[] = {
        // An empty or missing name leaves a blank table of Rows + 1 by Cols + 1 cells.
        {QString(), QStringLiteral("OnFileOpened(,0,NoError)"), QString(), 6, QString()},
        {QStringLiteral("  none.vO "), QStringLiteral("OnFileOpened(none.vO,53,找不到报表文件：none.vO)"), QString(), 6,
         QString()},
        // A file that is no report leaves a blank 50 x 10 table and says so.
        {QStringLiteral("日报.vO"), QStringLiteral("OnFileOpened(日报.vO,75,%1)").arg(badFile), QStringLiteral("日报.vO"), 50,
         badFile},
        // An address that brings nothing leaves the table as it was.
        {refused, QStringLiteral("OnFileOpened(%1,75,%2)").arg(refused, badAddress), refused, 6, badAddress},
    };
    // Each case starts from a fresh 6 by 4 grid (ruler included) with a connection string already
    // set.
    for (const Case &k : cases) {
        Control c;
        c.call(QStringLiteral("CreateTable"), {Variant(qint16(6)), Variant(qint16(4))});
        c.put(QStringLiteral("ConnectionString"), Variant("Provider=shop"));
        // Both logs are cleared so only what setting FileName causes is compared.
        c.events.entries.clear();
        recorder.clear();
        c.put(QStringLiteral("FileName"), Variant(k.name));
        // Only OnFileOpened entries are compared, because other events may also be logged.
        EXPECT_EQ(c.events.entries.filter(QStringLiteral("OnFileOpened")), QStringList{k.event}) << k.name.toStdString();
        EXPECT_EQ(c.call(QStringLiteral("GetCurFileName")), Variant(k.docName)) << k.name.toStdString();
        EXPECT_EQ(c.get(QStringLiteral("FileName")), Variant(k.name)) << "the property keeps what was set";
        EXPECT_EQ(c.ctrl().grid().RowCount(), k.rows) << k.name.toStdString();
        EXPECT_EQ(recorder.lastMessage(), k.message) << k.name.toStdString();
        // At most one message box appears per case.
        EXPECT_LE(recorder.messages().size(), 1u);
    }
}

TEST(Control, AMissingFileAtTheFirstLoadLeavesABlankTable)
{
    PropertyBag bag;
    bag.write(QStringLiteral("FileName"), Variant("gone.vO"));
    Control c(&bag);
    // Code 53 is reported, and the grid stays the new control's 21 rows with no current file name.
    EXPECT_EQ(c.events.entries, QStringList{QStringLiteral("OnFileOpened(gone.vO,53,找不到报表文件：gone.vO)")});
    EXPECT_EQ(c.ctrl().grid().RowCount(), 21);
    EXPECT_EQ(c.call(QStringLiteral("GetCurFileName")), Variant(""));
}

TEST(Control, CreateTableRaisesCountsBelowTwo)
{
    Control c;
    struct Case {
        qint16 rows, cols;
        int gridRows, gridCols;
    } cases[] = {{0, 0, 2, 2}, {1, 5, 2, 5}, {31, 11, 31, 11}};
    for (const Case &k : cases) {
        EXPECT_EQ(c.call(QStringLiteral("CreateTable"), {Variant(k.rows), Variant(k.cols)}), Variant(true));
        EXPECT_EQ(c.ctrl().grid().RowCount(), k.gridRows);
        EXPECT_EQ(c.ctrl().grid().ColCount(), k.gridCols);
        // The Rows and Cols properties are the grid counts minus the ruler.
        EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(k.gridRows - 1)));
        EXPECT_EQ(c.get(QStringLiteral("Cols")), Variant(qint16(k.gridCols - 1)));
    }
}

TEST(Control, RowsAndColsFollowEveryChangeOfTheTablesShape)
{
    Control c;
    struct Step {
        const char *member;
        std::vector<Variant> args;
        Variant result;
        qint16 rows, cols;
    };
    // From 20 by 10: InsertRow 3 gives 21 rows; AppendRow gives 22; DeleteRow 1 gives 21;
    // DeleteRow 0 is refused; InsertCol 2 gives 11 columns; DeleteCol 11 gives 10;
    // SetVoRecordRange changes nothing; AppendRecord gives 22 rows.
    const Step steps[] = {
        {"InsertRow", {Variant(qint16(3))}, Variant(qint16(3)), 21, 10},
        {"AppendRow", {}, Variant(), 22, 10},
        {"DeleteRow", {Variant(qint16(1))}, Variant(true), 21, 10},
        {"DeleteRow", {Variant(qint16(0))}, Variant(false), 21, 10},
        {"InsertCol", {Variant(qint16(2))}, Variant(qint16(2)), 21, 11},
        {"DeleteCol", {Variant(qint16(11))}, Variant(true), 21, 10},
        {"SetVoRecordRange", {Variant("A2"), Variant("C2")}, Variant(true), 21, 10},
        {"AppendRecord", {}, Variant(true), 22, 10},
    };
    for (const Step &step : steps) {
        // Arguments are called through invokeByName because each step holds them as a vector.
        EXPECT_EQ(invokeByName(c.dispatch(), QString::fromLatin1(step.member), DISPATCH_METHOD, step.args), step.result)
            << step.member;
        EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(step.rows)) << step.member;
        EXPECT_EQ(c.get(QStringLiteral("Cols")), Variant(step.cols)) << step.member;
        EXPECT_EQ(c.call(QStringLiteral("GetRowCount")), Variant(step.rows)) << step.member;
    }
    // Setting Rows 5 and Cols 3 gives a 6 by 4 grid once the ruler is counted.
    c.put(QStringLiteral("Rows"), Variant(qint16(5)));
    c.put(QStringLiteral("Cols"), Variant(qint16(3)));
    EXPECT_EQ(c.ctrl().grid().RowCount(), 6);
    EXPECT_EQ(c.ctrl().grid().ColCount(), 4);
    // A negative count throws and leaves Rows at 5.
    EXPECT_THROW(c.put(QStringLiteral("Rows"), Variant(qint16(-1))), Exception);
    EXPECT_EQ(c.get(QStringLiteral("Rows")), Variant(qint16(5)));
    EXPECT_TRUE(c.ctrl().IsModified());
}

TEST(Control, NavigationKeysReachTheGridInsteadOfTheHostForm)
{
    // The form has a default button and a Delete shortcut, which the control could otherwise lose
    // keys to.
    QDialog form;
    auto *button = new QPushButton(QStringLiteral("确定"), &form);
    button->setObjectName(QStringLiteral("cmdOK"));
    button->setDefault(true);
    auto object = vorlyn::VorlynObject::create();
    object->initNew();
    // The control is created straight into the form, without the Control fixture, so it sits in
    // the form's focus chain.
    QWidget *control = object->createWindow(&form);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(button);
    layout->addWidget(control);
    form.resize(500, 400);
    int deletes = 0;
    auto *deleteAction = new QAction(&form);
    deleteAction->setShortcut(QKeySequence(Qt::Key_Delete));
    QObject::connect(deleteAction, &QAction::triggered, [&] { ++deletes; });
    form.addAction(deleteAction);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // The form's shortcut works where the control is not in the way.
    button->setFocus();
    // With the button focused, Delete reaches the form's action once.
    QTest::keyClick(button, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);

    const DispatchPtr vorlyn = object;
    callMethod(vorlyn, QStringLiteral("SetCellFocus"), {Variant(qint16(1)), Variant(qint16(1))});
    control->setFocus();
    // Focusing the control passes focus on to its inner grid widget, which is named grid.
    QWidget *grid = QApplication::focusWidget();
    ASSERT_EQ(grid->objectName(), QStringLiteral("grid"));
    // Down and Right from cell (1,1) move the current cell to (2,2).
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("GetCurRow")), Variant(qint16(2)));
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("GetCurCol")), Variant(qint16(2)));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(deletes, 1) << "Delete stays with the grid";
    // Return goes to the grid, so the dialog stays open and its result stays 0.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "Enter does not press the form's default button";
    EXPECT_EQ(form.result(), 0);
}

TEST(Control, ThePageAddressGivesRootAndBase)
{
    struct Case {
        const char *address;
        const char *root;
        const char *base;
    } cases[] = {
        {"http://shop.example/reports/day/index.htm", "http://shop.example/", "http://shop.example/reports/day/"},
        {"HTTP://shop.example", "", "HTTP://"},
        {"file://C:\\pages\\report.htm", "", "file://C:\\pages\\"},
        {"file:///home/shop/report.htm", "", "file:///home/shop/report.htm"},
    };
    for (const Case &k : cases) {
        // root starts as x, so the cases that expect an empty root show it is cleared rather than
        // left alone.
        QString root = QStringLiteral("x"), base;
        vorlyn::CVorlynCtrl::SplitPageAddress(QString::fromUtf8(k.address), root, base);
        EXPECT_EQ(root, QString::fromUtf8(k.root)) << k.address;
        EXPECT_EQ(base, QString::fromUtf8(k.base)) << k.address;
    }

    struct PageSite : ClientSite, std::enable_shared_from_this<PageSite> {
        std::shared_ptr<void> queryInterface(const Iid &) override { return nullptr; }
        bool ambientUserMode() const override { return true; }
        // The moniker carries spaces at both ends; the checks below show they are removed before
        // the split.
        QString containerMoniker() const override { return QStringLiteral(" http://shop.example/r/index.htm "); }
    };
    Control c;
    // Without a client site the control is not counted as hosted in a page.
    EXPECT_FALSE(c.ctrl().IsHostedInPage());
    c.object->setClientSite(std::make_shared<PageSite>());
    EXPECT_TRUE(c.ctrl().IsHostedInPage());
    EXPECT_EQ(c.ctrl().PageRoot(), QStringLiteral("http://shop.example/"));
    EXPECT_EQ(c.ctrl().PageBase(), QStringLiteral("http://shop.example/r/"));
}

TEST(Control, TheGridsEventsReachTheSecondObjectFirstThenTheControl)
{
    Control c;
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    c.events.entries.clear();
    QRect cell;
    ASSERT_TRUE(grid.CellRect(2, 3, cell));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    const QString id = QString::number(c.ctrl().GridWindowId());
    const QStringList focus = c.events.entries.filter(QStringLiteral("OnFocusCell("));
    // Two OnFocusCell entries, the prefixed one first, so the second object hears the grid before
    // the control does.
    ASSERT_EQ(focus.size(), 2) << c.events.entries.join(u'\n').toStdString();
    // The arguments begin with row, column, an empty value, True, True and the grid window's id.
    EXPECT_TRUE(focus[0].startsWith(QStringLiteral("Vorlyn.OnFocusCell(2,3,,True,True,") + id + u','))
        << focus[0].toStdString();
    EXPECT_TRUE(focus[1].startsWith(QStringLiteral("OnFocusCell(2,3,,True,True,") + id + u','));
    const QStringList clicks = c.events.entries.filter(QStringLiteral("OnClick("));
    EXPECT_EQ(clicks, (QStringList{QStringLiteral("Vorlyn.OnClick(2,3)"), QStringLiteral("OnClick(2,3)")}));

    Control other;
    // Each control has its own grid window id.
    EXPECT_NE(other.ctrl().GridWindowId(), c.ctrl().GridWindowId());
}

TEST(Control, AKeyHandlerTakesTheKeyOverUnlessASinkFails)
{
    // The same run is made once with a host handler that returns and once with one that throws.
    for (const bool failing : {false, true}) {
        Control c;
        // The script's handler on the second object takes the key over; the host's handler on the
        // control sees its answer.
        auto script = std::make_shared<EventSink>(vorlyn::latrixEventsInfo());
        // The script sets argument 3, passed by reference, to false, which takes the key over.
        script->on(QStringLiteral("OnKeyDown"), [](std::span<const Variant> a) { a[3].assign(Variant(false)); });
        bool hostSaw = true;
        auto host = std::make_shared<EventSink>(vorlyn::dVorlynEventsInfo());
        host->on(QStringLiteral("OnKeyDown"), [&, failing](std::span<const Variant> a) {
            // The host reads argument 3 after the script has run, so hostSaw is false in both
            // runs.
            hostSaw = a[3].deref().boolean();
            if (failing)
                throw Exception(E_FAIL, QStringLiteral("the host's handler failed"));
        });
        quint32 cookie = 0;
        c.ctrl().latrix()->eventSource()->advise(script, cookie);
        c.ctrl().eventSource()->advise(host, cookie);

        c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(1)), Variant(qint16(1))});
        c.ctrl().grid().OnKeyDown(0x28 /* down */, 1, 0);
        EXPECT_FALSE(hostSaw);
        // Row 1 means the handler kept the key; when the host's sink throws, the grid moves down
        // to row 2.
        EXPECT_EQ(c.call(QStringLiteral("GetCurRow")), Variant(qint16(failing ? 2 : 1)))
            << (failing ? "a failing sink gives the key back to the grid" : "the handler kept the key");
    }
}

TEST(Control, ObjectsOutlivingTheirControlAnswerFailure)
{
    testing_support::MessageRecorder recorder;
    Control first;
    Control second;
    // Setting FileName on the first control changes only its document, as the next two checks
    // show.
    first.put(QStringLiteral("FileName"), Variant(""));
    // Each control answers for its own document.
    EXPECT_EQ(first.call(QStringLiteral("GetCurFileName")), Variant(""));
    EXPECT_EQ(second.call(QStringLiteral("GetCurFileName")), Variant(QStringLiteral("无标题报表.vo")));

    // The Vorlyn property gives the second object's dispatch, which is used again after the close.
    const DispatchPtr vorlyn = first.get(QStringLiteral("Vorlyn")).dispatch();
    EXPECT_EQ(callMethod(vorlyn, QStringLiteral("GetRowCount")), Variant(qint16(20)));
    const DispatchPtr object = first.object;
    // The fixture's pointer is dropped while the local DispatchPtr still holds the object.
    first.object.reset();
    EXPECT_TRUE(object) << "the host still holds the object";
    // After the close, both the control and its second object fail calls with DISP_E_EXCEPTION and
    // E_UNEXPECTED.
    query<OleObject>(object)->close();
    Variant result;
    ExcepInfo excep;
    EXPECT_EQ(object->invoke(37, DISPATCH_METHOD, {}, &result, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_UNEXPECTED);
    EXPECT_EQ(vorlyn->invoke(32, DISPATCH_METHOD, {}, &result, &excep), DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_UNEXPECTED);
    // The second control still answers normally.
    EXPECT_EQ(callMethod(second.dispatch(), QStringLiteral("GetRowCount")), Variant(qint16(20)));
}

TEST(Control, AboutBoxShowsTheVersion)
{
    testing_support::MessageRecorder recorder;
    QString line;
    // The handler reads the version label and accepts the dialog, so the modal box does not block
    // the test.
    recorder.onModal([&](QDialog *dialog) {
        line = dialog->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
        return int(QDialog::Accepted);
    });
    Control c;
    c.call(QStringLiteral("AboutBox"));
    // Exactly one modal dialog was shown.
    ASSERT_EQ(recorder.modals().size(), 1u);
    EXPECT_EQ(recorder.modals()[0].windowTitle, QStringLiteral("About Vorlyn Control"));
    EXPECT_EQ(line, QStringLiteral("Vorlyn Control, Version 3,5,0,8"));
}

} // namespace
