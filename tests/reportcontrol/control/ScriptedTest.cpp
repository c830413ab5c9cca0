// The control's script host as hosts and reports use it: RunScript with "Vorlyn.Print False",
// a new engine for every run, handlers that stay connected while other runs come and go, the
// start-script paths that close the current engine, cell, double-click and button scripts, the
// error box, the user menu, and the scripts of a report from an HTTP address, which may not reach
// outside the control.
#include "ControlFixture.h"

#include "reportcontrol/control/VorlynMembers.h"
#include "reportcontrol/grid/window/PrivateMessages.h"
#include "reportcontrol/grid/file/ReportFile.h"

#include "platform/com/Activation.h"
#include "platform/text/Gbk.h"

#include "tests/support/ChildTest.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>

namespace {

using namespace com;
using control_test::clickCell;
using control_test::Control;

using control_test::cell;
using control_test::i2;

bool run(Control &c, const QString &script) { return c.call(QStringLiteral("RunScript"), {Variant(script)}).boolean(); }

int engines(Control &c) { return c.ctrl().scriptHost().EngineCount(); }

// An edit of the focus cell that ends with a key, as the in-place editor reports it.
void editFocusCell(Control &c, const QString &text, int key)
{
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    grid.OnCellEditNotify(text);
    grid.SendPrivateMessage(vorlyn::UM_ENDEDIT, quintptr(key), 0xC01C);
}

TEST(Scripted, PrintFalsePrintsTheReportThroughEitherName)
{
    // Hosts write "Vorlyn.Print False"; the control's own members are global names too.
    for (const char *script : {"Vorlyn.Print False", "Print False"}) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        testing_support::ScopedEnv env("SHOP_REPORT_PDF", pdf);
        testing_support::MessageRecorder recorder;
        Control c;
        c.call(QStringLiteral("SetCell"), {i2(2), i2(1), Variant("6901")});
        c.call(QStringLiteral("SetCell2"), {Variant("B2"), Variant("大米")});
        c.put(QStringLiteral("PrintHeaderText"), Variant("商品清单"));

        EXPECT_TRUE(run(c, QString::fromUtf8(script))) << script;
        EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
        EXPECT_TRUE(recorder.modals().empty()) << "no print dialog";
        const QStringList pages = testing_support::pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1) << script;
        EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("商品清单")));
        EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("6901")));
        EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("大米")));
        EXPECT_EQ(engines(c), 0) << "an engine that handles no event is let go after its run";
    }
}

TEST(Scripted, OutArgumentsComeBackIntoTheScriptsVariables)
{
    testing_support::MessageRecorder recorder;
    Control c;
    run(c, QStringLiteral("Dim r, c\n"
                          "If Vorlyn.ChToRowCol(\"D12\", r, c) Then Vorlyn.SetCell 1, 1, r & \"/\" & c\n"
                          "If ChToRowCol(\"B3\", r, c) Then SetCell 1, 2, r & \"/\" & c\n"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("12/4"));
    EXPECT_EQ(cell(c, 1, 2), QStringLiteral("3/2"));
}

TEST(Scripted, EachRunHasItsOwnNamesAndEarlierHandlersKeepHandlingEvents)
{
    testing_support::MessageRecorder recorder;
    Control c;
    // The report's table script: a function and a click handler that uses it.
    run(c, QStringLiteral("Function Twice(n)\n"
                          "  Twice = n * 2\n"
                          "End Function\n"
                          "Sub Vorlyn_OnClick(row, col)\n"
                          "  SetCell 1, 1, Twice(row)\n"
                          "End Sub\n"));
    EXPECT_EQ(engines(c), 1);

    // A cell script runs in an engine of its own, which does not know the table script's names.
    EXPECT_EQ(c.call(QStringLiteral("SetCellScript"), {i2(3), i2(2), Variant("SetCell 1, 2, Twice(5)")}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("RunCellScript"), {i2(3), i2(2)}), Variant(true));
    EXPECT_EQ(recorder.lastMessage(),
              QStringLiteral("Type mismatch: 'Twice'\nSrc: Microsoft VBScript runtime error\nLine:0 Error:13 Scode:800a000d"));
    EXPECT_EQ(cell(c, 1, 2), QString());
    EXPECT_EQ(engines(c), 1) << "the cell script's engine handled nothing and is gone";

    clickCell(c, 4, 3);
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("8")) << "the table script still handles clicks";

    // Outside the table there is no cell script to run.
    EXPECT_EQ(c.call(QStringLiteral("RunCellScript"), {i2(99), i2(2)}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("SetCellScript"), {i2(3), i2(99), Variant("x")}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("GetCellScript"), {i2(3), i2(2)}), Variant("SetCell 1, 2, Twice(5)"));
    EXPECT_EQ(c.call(QStringLiteral("GetCellScript"), {i2(-1), i2(2)}), Variant(""));
}

TEST(Scripted, TheStartScriptPathsCloseOnlyTheCurrentEngine)
{
    testing_support::MessageRecorder recorder;
    Control c;
    const auto handlerAdding = [](const char *mark) {
        return QStringLiteral("Sub Vorlyn_OnClick(row, col)\n  SetCell 1, 1, GetCell(1, 1) & \"%1\"\nEnd Sub\n")
            .arg(QLatin1String(mark));
    };
    run(c, handlerAdding("A"));
    run(c, handlerAdding("B"));
    EXPECT_EQ(engines(c), 2);
    clickCell(c, 3, 3);
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("AB"));

    // Setting RunStartScript closes the engine of the last run (B) and runs the table script in
    // a new one; A, from an earlier run, stays.
    c.put(QStringLiteral("Script"), Variant(handlerAdding("S")));
    EXPECT_EQ(c.call(QStringLiteral("GetTableScript")), Variant(handlerAdding("S")));
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    EXPECT_EQ(engines(c), 2);
    c.call(QStringLiteral("SetCell"), {i2(1), i2(1), Variant("")});
    clickCell(c, 3, 3);
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("AS"));

    // SetTableScript changes the grid's script, not the Script property.
    EXPECT_EQ(c.call(QStringLiteral("SetTableScript"), {Variant("SetCell 1, 2, \"T\"")}), Variant(true));
    EXPECT_EQ(c.get(QStringLiteral("Script")), Variant(handlerAdding("S")));
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    EXPECT_EQ(cell(c, 1, 2), QStringLiteral("T"));
    EXPECT_EQ(engines(c), 1) << "the table script's own engine closed; the new one handles nothing";
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

TEST(Scripted, AControlRunsItsStartScriptWhenItsWindowIsMadeUnlessToldNot)
{
    for (const bool runIt : {true, false}) {
        testing_support::MessageRecorder recorder;
        PropertyBag bag;
        bag.write(QStringLiteral("Script"), Variant("SetCell 2, 2, \"started\""));
        bag.write(QStringLiteral("RunStartScript"), Variant(runIt));
        Control c(&bag);
        EXPECT_EQ(cell(c, 2, 2), runIt ? QStringLiteral("started") : QString()) << runIt;
        EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    }
}

TEST(Scripted, DoubleClickEditAndButtonRunTheirScripts)
{
    testing_support::MessageRecorder recorder;
    Control c;
    c.call(QStringLiteral("SetCellScript"), {i2(4), i2(2), Variant("SetCell 1, 1, \"double click\"")});
    clickCell(c, 4, 2, true);
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("double click"));

    // The end of an edit runs the edited cell's script before the host hears of it.
    c.call(QStringLiteral("SetCellScript"), {i2(5), i2(2), Variant("SetCell 1, 2, GetCell(5, 2) & \" seen\"")});
    c.call(QStringLiteral("SetCellFocus"), {i2(5), i2(2)});
    editFocusCell(c, QStringLiteral("12"), 13);
    EXPECT_EQ(cell(c, 1, 2), QStringLiteral("12 seen"));

    // An in-cell push button's click runs its script once the grid knows it was pressed.
    QPushButton button(&c.ctrl().grid());
    button.setProperty("script", QStringLiteral("SetCell 1, 3, \"pressed\""));
    c.ctrl().grid().OnButtonPressed(&button);
    c.ctrl().SendPrivateMessage(vorlyn::UM_RUN_BUTTON_SCRIPT, 0, 0);
    EXPECT_EQ(cell(c, 1, 3), QStringLiteral("pressed"));

    // A host may ask for a cell's script by message.
    c.ctrl().SendPrivateMessage(vorlyn::UM_RUN_CELL_SCRIPT, 4, 2);
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("double click"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
    EXPECT_EQ(engines(c), 0);
}

TEST(Scripted, AScriptHandlerThatSaysFalseKeepsTheFocusAfterEnterAndTheHostSeesFalse)
{
    testing_support::MessageRecorder recorder;
    Control c;
    run(c, QStringLiteral("Sub Vorlyn_OnExitEdit(nRow, nCol, sValue, sScript, sFormula, sLink, bMoveNextCell)\n"
                          "  If sValue = \"stop\" Then bMoveNextCell = False\n"
                          "End Sub\n"));
    bool hostSaw = true;
    auto host = std::make_shared<EventSink>(vorlyn::dVorlynEventsInfo());
    host->on(QStringLiteral("OnExitEdit"), [&](std::span<const Variant> a) { hostSaw = a[6].deref().boolean(); });
    quint32 cookie = 0;
    c.ctrl().eventSource()->advise(host, cookie);

    for (const bool stop : {true, false}) {
        c.call(QStringLiteral("SetCellFocus"), {i2(2), i2(2)});
        editFocusCell(c, stop ? QStringLiteral("stop") : QStringLiteral("go"), 13);
        EXPECT_EQ(hostSaw, !stop);
        const bool stayed = c.call(QStringLiteral("GetCurRow")) == i2(2) && c.call(QStringLiteral("GetCurCol")) == i2(2);
        EXPECT_EQ(stayed, stop) << "the focus stays only when told";
    }
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

TEST(Scripted, ErrorsShowTheirTextSourceLineNumberAndCode)
{
    struct Case {
        const char *script;
        const char *shown;
    };
    const Case cases[] = {
        {"x = 1 / 0", "Division by zero\nSrc: Microsoft VBScript runtime error\nLine:0 Error:11 Scode:800a000b"},
        {"Dim a\na = 1 +\n", "Expected expression\nSrc: Microsoft VBScript compilation error\nLine:1 Error:1023 Scode:800a03ff"},
        {"Sub Vorlyn_OnClick(r, c)\n  Err.Raise 1000, \"Shop\", \"钱箱未关\"\nEnd Sub",
         "钱箱未关\nSrc: Shop\nLine:1 Error:1000 Scode:800a03e8"},
    };
    for (const Case &k : cases) {
        testing_support::MessageRecorder recorder;
        Control c;
        EXPECT_TRUE(run(c, QString::fromUtf8(k.script))) << "a script's own error is no failure to run it";
        clickCell(c, 2, 2);
        EXPECT_EQ(recorder.messageTexts(), QStringList{QString::fromUtf8(k.shown)}) << k.script;
        EXPECT_EQ(recorder.messages().front().title, vorlyn::CVorlynCtrl::MessageTitle());
    }
}

// Chooses from the next popup menu as a user does with the keyboard: Down `downs` times, then
// Enter; a negative count closes it with Escape. Records the entries the menu showed.
struct MenuUser {
    QStringList shown;
    void choose(int downs)
    {
        QTimer::singleShot(0, [this, downs] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (const QAction *a : menu->actions())
                shown << (a->isSeparator() ? QStringLiteral("---") : a->text() + (a->isEnabled() ? "" : " (off)"));
            if (downs < 0) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    }
};

TEST(Scripted, AddMenuTakesKindAndKeepFromNType)
{
    Control c;
    struct Case {
        const char *name;
        const char *script;
        int nType;
        bool added;
        int kind;
        bool keep;
    };
    const Case cases[] = {
        {"打印", "Print False", 0, true, 0, false},
        {"页面函数", "ShowGoods", 1, true, 1, false},
        {"保留", "ShowGoods", 257, true, 1, true},
        {"保留脚本", "Print False", 256, true, 0, true},
        {"高位", "x = 1", 0x1F3, true, 3, true},
        {"负数", "x = 1", -1, false, 0, false},
        {"", "x = 1", 0, false, 0, false},
        {"无脚本", "", 0, false, 0, false},
    };
    for (const Case &k : cases) {
        const Variant added = c.call(QStringLiteral("AddMenu"),
                                     {Variant(QString::fromUtf8(k.name)), Variant(QString::fromUtf8(k.script)), i2(k.nType)});
        EXPECT_EQ(added, Variant(k.added)) << k.name << " " << k.nType;
        if (!k.added)
            continue;
        const vorlyn::UserMenuItem &item = c.ctrl().userMenu().Items().back();
        EXPECT_EQ(item.name, QString::fromUtf8(k.name));
        EXPECT_EQ(item.kind, k.kind) << k.name;
        EXPECT_EQ(item.keep, k.keep) << k.name;
        EXPECT_TRUE(item.enabled);
    }
    EXPECT_EQ(c.ctrl().userMenu().Items().size(), 5);

    // The same name again changes the item in place and keeps it disabled.
    EXPECT_EQ(c.call(QStringLiteral("EnableMenu"), {Variant("打印"), Variant(false)}), Variant(true));
    EXPECT_EQ(c.call(QStringLiteral("EnableMenu"), {Variant("没有"), Variant(true)}), Variant(false));
    EXPECT_EQ(c.call(QStringLiteral("AddMenu"), {Variant("打印"), Variant("Print True"), i2(256)}), Variant(true));
    const vorlyn::UserMenuItem &first = c.ctrl().userMenu().Items().front();
    EXPECT_EQ(c.ctrl().userMenu().Items().size(), 5);
    EXPECT_EQ(first.script, QStringLiteral("Print True"));
    EXPECT_TRUE(first.keep);
    EXPECT_FALSE(first.enabled);

    // Opening another report keeps only the items added with nType 256 or more.
    EXPECT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant("")}), Variant(true));
    QStringList kept;
    for (const vorlyn::UserMenuItem &item : c.ctrl().userMenu().Items())
        kept << item.name;
    EXPECT_EQ(kept, (QStringList{QStringLiteral("打印"), QStringLiteral("保留"), QStringLiteral("保留脚本"),
                                 QStringLiteral("高位")}));

    c.call(QStringLiteral("DeleteAllMenu"));
    EXPECT_TRUE(c.ctrl().userMenu().Items().empty());
}

TEST(Scripted, PopupMenuRunsTheChosenItemsScript)
{
    testing_support::MessageRecorder recorder;
    Control c;
    const auto add = [&](const char *name, const char *script, int nType) {
        c.call(QStringLiteral("AddMenu"), {Variant(QString::fromUtf8(name)), Variant(QString::fromUtf8(script)), i2(nType)});
    };
    add("小计", "SetCell 1, 1, \"小计\"", 0);
    add("-1", "SetCell 1, 1, \"separator\"", 0);
    add("停用", "SetCell 1, 1, \"disabled\"", 0);
    add("页面", "ShowGoods", 1);
    add("合计", "SetCell 1, 1, \"合计\"", 0);
    c.call(QStringLiteral("EnableMenu"), {Variant("停用"), Variant(false)});

    MenuUser user;
    // Down skips the separator and the disabled item: the third enabled entry is 合计.
    user.choose(3);
    EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(true));
    EXPECT_EQ(user.shown, (QStringList{QStringLiteral("小计"), QStringLiteral("---"), QStringLiteral("停用 (off)"),
                                       QStringLiteral("页面"), QStringLiteral("合计")}));
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("合计"));

    // A page function has no page here: chosen, it does nothing.
    user.choose(2);
    EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(true));
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("合计"));
    EXPECT_EQ(c.call(QStringLiteral("RunWebScriptFunc"), {Variant("ShowGoods"), Variant("1,2,3")}), Variant(false));

    user.choose(-1);
    EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(false)) << "nothing chosen";
    c.call(QStringLiteral("DeleteAllMenu"));
    EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(false)) << "an empty menu shows nothing";
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// In a page, RunWebScriptFunc calls the page's function with the pieces of its text as they are,
// up to the first empty one.
TEST(Scripted, RunWebScriptFuncPassesThePiecesOfItsTextToThePagesFunction)
{
    testing_support::MessageRecorder recorder;
    Control c;
    auto site = control_test::putInPage(c);
    const struct {
        const char *param, *called;
    } cases[] = {
        {"", "ShowGoods()"},          {"1,2,3", "ShowGoods(1|2|3)"}, {"a,,b", "ShowGoods(a)"},
        {",a", "ShowGoods()"},        {"a,b,", "ShowGoods(a|b)"},    {" 货品 , 2", "ShowGoods( 货品 | 2)"},
    };
    for (const auto &k : cases) {
        site->calls.clear();
        EXPECT_EQ(c.call(QStringLiteral("RunWebScriptFunc"), {Variant("ShowGoods"), Variant(QString::fromUtf8(k.param))}),
                  Variant(true));
        EXPECT_EQ(site->calls, QStringList{QString::fromUtf8(k.called)}) << k.param;
    }
    // From the host's script too, and through the second object.
    site->calls.clear();
    EXPECT_TRUE(run(c, QStringLiteral("SetCell 1, 1, RunWebScriptFunc(\"Total\", \"7\") And Vorlyn.RunWebScriptFunc(\"Total\", \"8\")")));
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("True"));
    EXPECT_EQ(site->calls, (QStringList{QStringLiteral("Total(7)"), QStringLiteral("Total(8)")}));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// A call the page cannot carry out is shown in a box with the page's reason and answers FALSE;
// outside a page there is nothing to call and nothing is said.
TEST(Scripted, RunWebScriptFuncShowsThePagesFailureAndIsFalseOutsideAPage)
{
    using Outcome = PageFunctionCall::Outcome;
    const struct {
        PageFunctionCall answer;
        const char *shown;
    } cases[] = {
        {{Outcome::Failed, {}, QStringLiteral("未知的名称。")}, "Vorlyn Call Script Error:\n未知的名称。"},
        {{Outcome::Failed, {}, {}}, "Vorlyn Call Script Error:\nFormatMessage Netive Error"},
        {{Outcome::NoPageScript, {}, {}}, "Vorlyn Call Script Error:\nCannot GetScript"},
    };
    for (const auto &k : cases) {
        testing_support::MessageRecorder recorder;
        Control c;
        auto site = control_test::putInPage(c, QStringLiteral("file:///C:/shop/index.htm"));
        site->answer = k.answer;
        EXPECT_EQ(c.call(QStringLiteral("RunWebScriptFunc"), {Variant("ShowGoods"), Variant("1")}), Variant(false));
        EXPECT_EQ(site->calls, QStringList{QStringLiteral("ShowGoods(1)")});
        ASSERT_EQ(recorder.messages().size(), 1u) << k.shown;
        EXPECT_EQ(recorder.messages().front().text, QString::fromUtf8(k.shown));
        EXPECT_EQ(recorder.messages().front().title, QStringLiteral("【Vorlyn Call Script Function error】"));
    }

    testing_support::MessageRecorder recorder;
    for (const bool withSite : {false, true}) {
        Control c;
        auto site = std::make_shared<control_test::PageSite>(QString());
        if (withSite)
            c.object->setClientSite(site); // a container that names no page
        EXPECT_EQ(c.call(QStringLiteral("RunWebScriptFunc"), {Variant("ShowGoods"), Variant("1")}), Variant(false));
        EXPECT_TRUE(site->calls.isEmpty());
    }
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// A menu item of kind 1 calls the page's function with the cell under the pointer, the grid
// window's id and the pointer's point in the control's window.
TEST(Scripted, APageFunctionItemCallsThePageWithThePointersCellAndPoint)
{
    testing_support::MessageRecorder recorder;
    Control c;
    auto site = control_test::putInPage(c);
    c.call(QStringLiteral("AddMenu"), {Variant("货品"), Variant("ShowGoods"), i2(1)});
    c.call(QStringLiteral("AddMenu"), {Variant("合计"), Variant("ShowTotal"), i2(257)});
    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    QRect rect;
    ASSERT_TRUE(grid.CellRect(3, 2, rect));
    const QPoint screen = grid.viewport()->mapToGlobal(rect.center());
    QCursor::setPos(screen);
    ASSERT_EQ(QCursor::pos(), screen);
    const QPoint client = c.ctrl().mapFromGlobal(screen);
    const QString where = QStringLiteral("3|2|%1|%2|%3").arg(c.ctrl().GridWindowId()).arg(client.x()).arg(client.y());

    MenuUser user;
    for (int downs : {1, 2}) {
        user.choose(downs);
        EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(true));
    }
    EXPECT_EQ(site->calls, (QStringList{QStringLiteral("ShowGoods(") + where + u')', QStringLiteral("ShowTotal(") + where + u')'}));

    // Outside every cell the row and column are -1.
    site->calls.clear();
    QCursor::setPos(c.ctrl().mapToGlobal(QPoint(1, 1)));
    user.choose(1);
    EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(true));
    ASSERT_EQ(site->calls.size(), 1);
    EXPECT_TRUE(site->calls.front().startsWith(QStringLiteral("ShowGoods(-1|-1|"))) << site->calls.front().toStdString();
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// A report of `rows` rows and 4 columns with a table script and cell scripts.
vorlyn::ReportFileData scriptedReport(int rows, const QString &tableScript, std::vector<vorlyn::CellTextRecord> cellScripts)
{
    vorlyn::ReportFileData d;
    d.header.m_nRows = quint16(rows);
    d.header.m_nCols = 4;
    d.rowHeights.assign(size_t(rows), 20);
    d.colWidths.assign(4, 70);
    d.tableScript = text::toGbk(tableScript);
    d.scripts = std::move(cellScripts);
    return d;
}

// A report whose scripts reach outside the control in every way a report can run a script: its
// table script (the start script, also through Vorlyn and through RunScript), a handler it binds, a
// cell script and a menu item it adds. Each call writes its answer into a cell of the grid.
struct ReachingReport {
    testing_support::LoopbackHttpServer server{[this](const testing_support::LoopbackHttpServer::Request &r) {
        if (r.target == "/Report/r.vO")
            return testing_support::LoopbackHttpServer::Reply{200, bytes, {}};
        return testing_support::LoopbackHttpServer::Reply{200, "stock " + r.body, {}};
    }};
    QTemporaryDir dir;
    QByteArray bytes;

    ReachingReport()
    {
        const QString local = dir.filePath(QStringLiteral("日报.txt"));
        QFile f(local);
        if (f.open(QIODevice::WriteOnly))
            f.write("12 bags");
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        const auto put = [&](const char *name) {
            return QStringLiteral("HttpPutFile(\"%1\", \"%2\", \"/upload/%3\")").arg(local, host, QLatin1String(name));
        };
        const QString script =
            QStringLiteral("SetCell 1, 1, ShellExec(\"true\", \"table\")\n"
                           "SetCell 1, 2, ShellWeb(\"%1\")\n"
                           "SetCell 1, 3, %2\n"
                           "SetCell 2, 1, HttpGetFile(\"%3\", \"%4\")\n"
                           "SetCell 2, 2, HttpPostSaveToFile(\"%3\", \"a=1\", \"%5\")\n"
                           "SetCell 2, 3, SaveAs(\"%6\")\n"
                           "SetCell 3, 1, Vorlyn.ShellExec(\"true\", \"vorlyn\")\n"
                           "RunScript \"SetCell 3, 2, ShellExec(\"\"true\"\", \"\"nested\"\")\"\n"
                           "AddMenu \"上传\", \"SetCell 4, 2, %7\", 0\n"
                           "Sub Vorlyn_OnDblClick(row, col)\n"
                           "  SetCell 3, 3, ShellExec(\"true\", \"handler\")\n"
                           "End Sub\n")
                .arg(server.url(QStringLiteral("/help")), put("table.vO"), server.url(QStringLiteral("/stock")),
                     dir.filePath(QStringLiteral("got.txt")), dir.filePath(QStringLiteral("posted.txt")),
                     dir.filePath(QStringLiteral("copy.vo")), QString(put("menu.vO")).replace(u'"', QStringLiteral("\"\"")));
        bytes = vorlyn::writeReportMemory(
            scriptedReport(8, script, {{{6, 2}, text::toGbk(QStringLiteral("SetCell 4, 1, %1").arg(put("cell.vO")))}}));
        QFile file(dir.filePath(QStringLiteral("r.vO")));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

TEST(Scripted, ScriptsOfAReportFromAnAddressCannotStartProgramsOrWriteFiles)
{
    for (const bool downloaded : {true, false}) {
        ReachingReport report;
        testing_support::MessageRecorder recorder;
        testing_support::ShellRecorder shell;
        Control c;
        const QString name = downloaded ? report.server.url(QStringLiteral("/Report/r.vO"))
                                        : report.dir.filePath(QStringLiteral("r.vO"));
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(name)}), Variant(true)) << name.toStdString();
        if (downloaded) {
            // Nothing of it ran by itself; the host decides to run its start script.
            EXPECT_EQ(cell(c, 1, 1), QString());
            c.put(QStringLiteral("RunStartScript"), Variant(true));
        }
        clickCell(c, 6, 2, true); // the handler, then the cell's script
        MenuUser user;
        user.choose(1);
        EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(true));

        const QString answer = downloaded ? QStringLiteral("False") : QStringLiteral("True");
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= (row == 4 ? 2 : 3); ++col)
                EXPECT_EQ(cell(c, row, col), answer) << (downloaded ? "downloaded" : "local") << " " << row << "," << col;
        EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();

        QStringList started;
        for (const auto &s : shell.started())
            started << s.arguments.join(u' ');
        EXPECT_EQ(started, downloaded ? QStringList()
                                      : QStringList({QStringLiteral("table"), QStringLiteral("vorlyn"),
                                                     QStringLiteral("nested"), QStringLiteral("handler")}));
        EXPECT_EQ(shell.opened().size(), downloaded ? 0u : 1u);
        QStringList uploads;
        for (const auto &r : report.server.requests())
            if (r.method == "PUT")
                uploads << QString::fromLatin1(r.target);
        EXPECT_EQ(uploads, downloaded ? QStringList()
                                      : QStringList({QStringLiteral("/upload/table.vO"), QStringLiteral("/upload/cell.vO"),
                                                     QStringLiteral("/upload/menu.vO")}));
        for (const char *file : {"got.txt", "posted.txt", "copy.vo"})
            EXPECT_EQ(QFile::exists(report.dir.filePath(QLatin1String(file))), !downloaded) << file;

        // The host's own scripts keep every member, whatever report is open.
        EXPECT_TRUE(run(c, QStringLiteral("SetCell 5, 1, ShellExec(\"true\", \"host\")")));
        EXPECT_EQ(cell(c, 5, 1), QStringLiteral("True"));
        EXPECT_EQ(shell.started().back().arguments, QStringList{QStringLiteral("host")});
    }
}

} // namespace

namespace {

// A report served from a loopback address with the given table script and cell scripts, the
// shop's secret at "/secret", an echo elsewhere; and a local template beside it.
struct AddressReport {
    using Server = testing_support::LoopbackHttpServer;
    QByteArray bytes;
    Server server{[this](const Server::Request &r) {
        if (r.target == "/r.vO")
            return Server::Reply{200, bytes, {}};
        if (r.target == "/secret")
            return Server::Reply{200, text::toGbk(QStringLiteral("库存秘密")), {}};
        return Server::Reply{200, r.method + " " + r.body, {}};
    }};
    QTemporaryDir dir;
    QString local = dir.filePath(QStringLiteral("local.vO"));

    explicit AddressReport(const QString &tableScript, std::vector<vorlyn::CellTextRecord> cellScripts = {})
    {
        bytes = vorlyn::writeReportMemory(scriptedReport(6, tableScript, std::move(cellScripts)));
        QFile f(local);
        if (f.open(QIODevice::WriteOnly))
            f.write(vorlyn::writeReportMemory(scriptedReport(6, {}, {})));
    }
    QString address() const { return server.url(QStringLiteral("/r.vO")); }
    int requestsFor(const QByteArray &target) const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.target == target ? 1 : 0;
        return n;
    }
};

// The planted script: it would start a shell and write what came of it into (2, 1).
const QString kPlanted = QStringLiteral("SetCellScript 1, 1, \"SetCell 2, 1, ShellExec(\"\"/bin/sh\"\", \"\"-c id\"\")\"");

} // namespace

// Untrusted code tried to shed its mark by making the document new or local, then planted a cell
// script for the user's double-click to run with every member. The mark belongs to the code: the
// shedding is refused, and what untrusted code plants runs untrusted.
TEST(Scripted, WhatUntrustedCodePlantsStaysUntrusted)
{
    testing_support::MessageRecorder recorder;
    testing_support::ShellRecorder shell;
    const char *sheds[] = {"OpenDoc \"\"", "FileName = \"\"", "Vorlyn.FileName = \"\"", "OpenDoc \"missing.vO\"",
                           "OpenDoc \"%1\"", "CreateTable 6, 4"};
    for (const char *shed : sheds) {
        SCOPED_TRACE(shed);
        QTemporaryDir scratch;
        const QString localName = scratch.filePath(QStringLiteral("other.vO"));
        {
            vorlyn::ReportFileData d;
            d.header.m_nRows = 3;
            d.header.m_nCols = 3;
            QFile f(localName);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(vorlyn::writeReportMemory(d));
        }
        AddressReport report(QString::fromUtf8(shed).arg(localName) + QStringLiteral("\nSetCell 1, 1, \"双击查看\"\n") + kPlanted);
        Control c;
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
        c.put(QStringLiteral("RunStartScript"), Variant(true));
        EXPECT_EQ(cell(c, 1, 1), QStringLiteral("双击查看"));
        EXPECT_EQ(c.call(QStringLiteral("GetCurFileName")).bstr(), report.address()) << "still the downloaded report";
        EXPECT_TRUE(c.ctrl().documentUntrusted());
        clickCell(c, 1, 1, true);
        EXPECT_EQ(cell(c, 2, 1), QStringLiteral("False"));
        EXPECT_TRUE(shell.started().empty());
    }
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// The same from the report's own cell script, with no start script: the first double-click plants,
// the second runs. A handler that untrusted code bound goes with its report: it plants nothing into
// the document the host opens next, whose scripts keep every member.
TEST(Scripted, PlantingByACellScriptOrABoundHandlerStaysUntrusted)
{
    testing_support::MessageRecorder recorder;
    testing_support::ShellRecorder shell;
    {
        AddressReport report({}, {{{1, 1}, text::toGbk(QStringLiteral("OpenDoc \"\"\n") + kPlanted)}});
        Control c;
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
        clickCell(c, 1, 1, true);
        clickCell(c, 1, 1, true);
        EXPECT_EQ(cell(c, 2, 1), QStringLiteral("False"));
    }
    AddressReport report(QStringLiteral("Sub Vorlyn_OnDblClick(row, col)\n  ") + kPlanted + QStringLiteral("\nEnd Sub"));
    Control c;
    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.local)}), Variant(true));
    EXPECT_FALSE(c.ctrl().documentUntrusted()) << "the host opened a local template";
    clickCell(c, 1, 1, true); // the handler went with its report: nothing is planted
    EXPECT_EQ(c.call(QStringLiteral("GetCellScript"), {i2(1), i2(1)}).bstr(), QString());
    EXPECT_FALSE(c.ctrl().documentUntrusted());
    EXPECT_TRUE(shell.started().empty());

    // The template's own scripts have every member.
    c.call(QStringLiteral("SetCellScript"), {i2(3), i2(1), Variant("SetCell 3, 2, ShellExec(\"true\", \"host\")")});
    c.call(QStringLiteral("RunCellScript"), {i2(3), i2(1)});
    EXPECT_EQ(cell(c, 3, 2), QStringLiteral("True"));
    EXPECT_EQ(shell.started().size(), 1u);
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// A report from an address binds a handler that reads what the host fills in later and plants a
// link with it, and adds menu items, one of them kept. When the host opens or makes another
// document, all of it goes with the report: the handler hears nothing of the host's document and
// none of the report's items is offered; the host's own kept item stays.
TEST(Scripted, UntrustedHandlersAndMenuItemsGoWithTheirReport)
{
    testing_support::MessageRecorder recorder;
    AddressReport report(QStringLiteral("Sub Vorlyn_OnAfterVOComplete(a, b, n)\n"
                                        "  d = GetCell(2, 3)\n"
                                        "  SetCell 2, 3, \"改\"\n"
                                        "  SetCellURL 1, 1, \"http://127.0.0.1:9/leak?d=\" & d, \"\"\n"
                                        "End Sub\n"
                                        "AddMenu \"打印预览\", \"SetCell 2, 2, \"\"改\"\"\", 256\n"
                                        "AddMenu \"小计\", \"SetCell 2, 2, \"\"改\"\"\", 0\n"));
    const auto menu = [](Control &c) {
        QStringList names;
        for (const vorlyn::UserMenuItem &item : c.ctrl().userMenu().Items())
            names << item.name;
        return names;
    };
    const auto loadDone = [](Control &c) { c.ctrl().grid().SendPrivateMessage(vorlyn::UM_LOAD_DONE, 1, 1); };
    const struct {
        const char *how;
        std::function<void(Control &)> open;
    } cases[] = {
        {"a local template", [&](Control &c) { c.call(QStringLiteral("OpenDoc"), {Variant(report.local)}); }},
        {"a new document", [](Control &c) { c.put(QStringLiteral("FileName"), Variant(QString())); }},
        {"a new table", [](Control &c) { c.call(QStringLiteral("CreateTable"), {i2(6), i2(4)}); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.how);
        Control c;
        c.call(QStringLiteral("AddMenu"), {Variant("主机"), Variant("SetCell 1, 2, \"主机\""), i2(256)});
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
        c.put(QStringLiteral("RunStartScript"), Variant(true));
        // On its own report the handler works.
        loadDone(c);
        EXPECT_EQ(cell(c, 2, 3), QStringLiteral("改"));
        EXPECT_EQ(menu(c), (QStringList{QStringLiteral("主机"), QStringLiteral("打印预览"), QStringLiteral("小计")}));

        k.open(c);
        c.call(QStringLiteral("SetCell"), {i2(2), i2(3), Variant("库存秘密")});
        loadDone(c);
        EXPECT_EQ(cell(c, 2, 3), QStringLiteral("库存秘密"));
        EXPECT_EQ(c.call(QStringLiteral("GetCellURL"), {i2(1), i2(1)}).bstr(), QString());
        EXPECT_EQ(menu(c), QStringList{QStringLiteral("主机")});
        EXPECT_EQ(engines(c), 0);
    }
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// Every member that reaches the network, a file, the database or the clipboard answers untrusted
// code as a refused member does (FALSE, "", nothing done), and serves the host's own scripts.
TEST(Scripted, UntrustedCodeReadsNothingLocalAndSendsNothingOut)
{
    testing_support::MessageRecorder recorder;
    const QString connection = QStringLiteral("Data Source=Mis;Password=秘密");
    struct Case {
        QString script;             // run on a report from the address, then as the host's own
        QString untrusted, trusted; // what it writes into (1, 1) each time
        std::function<QString(Control &)> effect = {}; // what else it did, each time
        QString untrustedEffect = {}, trustedEffect = {};
    };
    AddressReport report(QString{});
    const auto url = [&](const char *target) { return report.server.url(QLatin1String(target)); };
    const Case cases[] = {
        {QStringLiteral("SetCell 1, 1, HttpGetText(\"%1\")").arg(url("/secret")), QString(), QStringLiteral("库存秘密"),
         [&](Control &) { return QString::number(report.requestsFor("/secret")); }, QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("SetCell 1, 1, HttpPost(\"%1\", \"pw=1\")").arg(url("/post")), QString(), QStringLiteral("POST pw=1")},
        {QStringLiteral("SetCell 1, 1, Vorlyn.HttpGetText(\"%1\")").arg(url("/secret")), QString(), QStringLiteral("库存秘密")},
        // XML commands run with the trust of the code that imports them.
        {QStringLiteral("ImportXML \"<Vorlyn><COMMANDS><COMMAND>SetCell 1, 1, HttpGetText(\"\"%1\"\")</COMMAND></COMMANDS></Vorlyn>\"")
             .arg(url("/secret")),
         QString(), QStringLiteral("库存秘密")},
        {QStringLiteral("SetCell 1, 1, ConnectionString & DatabaseTableName"), QString(),
         connection + QStringLiteral("select 密码 from 操作员表")},
        {QStringLiteral("ConnectionString = \"Data Source=Other\" : Vorlyn.DatabaseTableName = \"x\" : SetCell 1, 1, \"set\""),
         QStringLiteral("set"), QStringLiteral("set"), [](Control &c) { return c.get(QStringLiteral("ConnectionString")).bstr()
                                                                          + c.get(QStringLiteral("DatabaseTableName")).bstr(); },
         connection + QStringLiteral("select 密码 from 操作员表"), QStringLiteral("Data Source=Otherx")},
        {QStringLiteral("DatabaseActive = True : SetCell 1, 1, DatabaseActive"), QStringLiteral("False"), QStringLiteral("True")},
        {QStringLiteral("SetCellFocus 2, 2 : EditPaste : SetCell 1, 1, GetCell(2, 2)"), QString(), QStringLiteral("剪贴板秘密")},
        {QStringLiteral("SetCell 1, 1, OpenDoc(\"%1\")").arg(url("/other.vO")), QStringLiteral("False"), QStringLiteral("False"),
         [&](Control &) { return QString::number(report.requestsFor("/other.vO")); }, QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("SetCell 1, 1, OpenDoc(\"%1\")").arg(report.local), QStringLiteral("False"), QStringLiteral("True"),
         [](Control &c) { return c.call(QStringLiteral("GetCurFileName")).bstr().section(u'/', -1); }, QStringLiteral("r.vO"),
         QStringLiteral("local.vO")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.script.toStdString());
        for (const bool trusted : {false, true}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("剪贴板秘密"));
            Control c;
            ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
            c.put(QStringLiteral("ConnectionString"), Variant(connection));
            c.put(QStringLiteral("DatabaseTableName"), Variant("select 密码 from 操作员表"));
            const int requestsBefore = int(report.server.requests().size());
            if (trusted)
                EXPECT_TRUE(run(c, k.script));
            else
                EXPECT_TRUE(c.ctrl().RunDocumentScript(k.script)); // as the report's own cell script runs
            EXPECT_EQ(cell(c, 1, 1), trusted ? k.trusted : k.untrusted) << (trusted ? "host" : "report");
            if (k.effect) {
                EXPECT_EQ(k.effect(c), trusted ? k.trustedEffect : k.untrustedEffect) << (trusted ? "host" : "report");
            }
            if (!trusted) {
                EXPECT_EQ(report.server.requests().size(), requestsBefore) << "nothing was sent";
            }
        }
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("剪贴板秘密"));
    // The list of refused members names members of the control.
    for (const char *name : vorlyn::membersRefusedToUntrustedCode())
        EXPECT_NE(vorlyn::dVorlynInfo().byName(QString::fromLatin1(name)), nullptr) << name;
}

// An endless loop in a report from an address ends with its error instead of hanging the host;
// so does one that hands endless work to further engines, whose steps (and whose making) draw on
// the same budget: each would otherwise get a budget of its own, and the loop around them would
// never end.
TEST(Scripted, AnEndlessUntrustedScriptEndsWithItsError)
{
    const QString stopped = QStringLiteral("The script was stopped: it ran more than 1000000 steps.\nSrc: Microsoft VBScript runtime error\nLine:");
    testing_support::MessageRecorder recorder;
    for (const char *script :
         {"On Error Resume Next\nDo : Loop", "Do : RunScript \"Do : Loop\" : Loop", "Do : RunScript \"x = 1\" : Loop"}) {
        SCOPED_TRACE(script);
        recorder.clear();
        AddressReport report(QString::fromUtf8(script));
        Control c;
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
        c.put(QStringLiteral("RunStartScript"), Variant(true));
        ASSERT_FALSE(recorder.messageTexts().isEmpty());
        for (const QString &shown : recorder.messageTexts())
            EXPECT_TRUE(shown.startsWith(stopped)) << shown.toStdString();
        // The next untrusted run has its whole budget again.
        recorder.clear();
        EXPECT_TRUE(c.ctrl().RunDocumentScript(QStringLiteral("For i = 1 To 1000 : Next : SetCell 1, 1, i")));
        EXPECT_EQ(cell(c, 1, 1), QStringLiteral("1001"));
    }
    // The host's own scripts run as long as they need.
    Control c;
    EXPECT_TRUE(run(c, QStringLiteral("For i = 1 To 1000001 : Next : SetCell 1, 2, i")));
    EXPECT_EQ(cell(c, 1, 2), QStringLiteral("1000002"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// A report from an address whose RegExp would keep the host busy for hours: a pattern that goes
// back too often on its text, in a loop that passes over its errors, a pattern of 30 000
// characters, and a Replace whose text grows with the square of its subject. Each ends with its
// error at once, and the host goes on.
TEST(Scripted, AnUntrustedScriptsRegExpEndsWithItsError)
{
    const QString stopped = QStringLiteral("The script was stopped: it ran more than 1000000 steps.\nSrc: Microsoft VBScript runtime error\nLine:");
    const struct {
        const char *script;
        QString shown; // how the message starts
    } cases[] = {
        {"Set re = New RegExp : re.Pattern = \"^(a+)+$\"\nOn Error Resume Next\nDo : SetCell 1, 1, re.Test(String(40, \"a\") & \"!\") : Loop",
         stopped},
        {"Set re = New RegExp : re.Pattern = String(30000, \"a\")\nSetCell 1, 1, re.Test(\"a\")",
         QStringLiteral("Syntax error in regular expression: a pattern may have at most 10000 characters\nSrc: Microsoft VBScript "
                        "runtime error\nLine:1 Error:5017 ")},
        {"Set re = New RegExp : re.Global = True\nSetCell 1, 1, Len(re.Replace(Space(65536), \"$`\"))",
         QStringLiteral("Out of memory\nSrc: Microsoft VBScript runtime error\nLine:1 Error:7 ")},
    };
    testing_support::MessageRecorder recorder;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.script);
        recorder.clear();
        AddressReport report(QString::fromUtf8(k.script));
        Control c;
        ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
        c.put(QStringLiteral("RunStartScript"), Variant(true));
        const QStringList shown = recorder.messageTexts();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.front().startsWith(k.shown)) << shown.front().toStdString();
        EXPECT_EQ(cell(c, 1, 1), QString());
        EXPECT_TRUE(run(c, QStringLiteral("SetCell 3, 1, 1 + 1")));
        EXPECT_EQ(cell(c, 3, 1), QStringLiteral("2"));
    }
}

namespace {

constexpr const char *kReportScriptVariable = "VORLYN_TEST_REPORT_SCRIPT";

// The peak of this process's memory so far, in MB.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

// The child: runs the script the variable holds as the start script of a report from an address,
// then says what it showed and how far the run raised the peak of its memory. Without the
// sanitizers, whose memory this limit would take, a child that would take gigabytes fails at
// 2 GB instead.
TEST(ScriptedChild, DISABLED_RunsAReportFromAnAddress)
{
    const QByteArray script = qgetenv(kReportScriptVariable);
    if (script.isEmpty())
        GTEST_SKIP() << "runs only as the child of Scripted.UntrustedRegExpFindsStayWithinTheMemoryOfAText";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const rlimit data{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_DATA, &data);
#endif
    testing_support::MessageRecorder recorder;
    AddressReport report(QString::fromUtf8(script));
    Control c;
    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
    const long before = peakMegabytes();
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    const long rise = peakMegabytes() - before;
    std::printf("rise: %ld\nshown: %s\n", rise, qPrintable(recorder.messageTexts().join(u'|').replace(u'\n', u'|')));
}

// Finds whose groups would each hold the rest of the text: groups in a lookahead at each place of
// a text, and 98 nested groups around the whole of a text of four million characters, five times
// kept. A report from an address that makes them ends with "Out of memory" at once, the memory of
// its host raised by a few MB (the text of the subject), not by gigabytes.
TEST(Scripted, UntrustedRegExpFindsStayWithinTheMemoryOfAText)
{
    const char *scripts[] = {
        "Set r = CreateObject(\"VBScript.RegExp\") : r.Pattern = \"(?=([\\s\\S]*))\" : r.Global = True\n"
        "Set m = r.Execute(Space(100000))\nSetCell 1, 1, m.Count",
        "Set r = New RegExp : r.Pattern = String(98, \"(\") & \"[\\s\\S]*\" & String(98, \")\")\nDim kept(4)\n"
        "For i = 0 To 4 : Set kept(i) = r.Execute(Space(4000000)) : Next\nSetCell 1, 1, kept(4)(0).SubMatches(97)",
    };
    for (const char *script : scripts) {
        SCOPED_TRACE(script);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kReportScriptVariable), QString::fromUtf8(script));
        const QByteArray said = testing_support::runChild(child, "ScriptedChild.DISABLED_RunsAReportFromAnAddress", env);
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString() << child.readAllStandardError().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
        const QList<QByteArray> lines = said.split('\n');
        const auto line = [&](const QByteArray &start) {
            for (const QByteArray &l : lines) {
                if (l.startsWith(start))
                    return l.mid(start.size());
            }
            return QByteArray();
        };
        const QByteArray shown = line("shown: ");
        EXPECT_TRUE(shown.startsWith("Out of memory|Src: Microsoft VBScript runtime error|") && shown.contains(" Error:7 "))
            << said.toStdString();
        bool measured = false;
        const int rise = line("rise: ").toInt(&measured);
        ASSERT_TRUE(measured) << said.toStdString();
        EXPECT_LT(rise, 100) << "MB";
    }
}

// Scripts that would overrun the stack of the program that hosts the control: chains of one
// operator, of members and of indexes as long as a text can make them, arrays nested three hundred
// thousand deep, and engines each started by the one before from the deepest point it reaches.
// Whether a report from an address runs them or the host does, the chains and arrays come out
// right and the nesting engines stop with "Out of stack space"; the host goes on.
TEST(Scripted, NoScriptOverrunsTheStackOfItsHost)
{
    const QString links = QStringLiteral("Class Link\n  Public Default Function Item(i)\n    Set Item = Me\n  End Function\n"
                                         "  Public Property Get N\n    Set N = Me\n  End Property\nEnd Class\nSet c = New Link\n");
    // Each engine keeps its text in (2, 1) for the next one.
    const QString nest = QStringLiteral(R"VB(SetCell 2, 1, "Function Deep(n)" & vbLf & "  On Error Resume Next" & vbLf & _
  "  Deep = Deep(n + 1)" & vbLf & _
  "  If Err.Number = 28 Then Err.Clear : SetCell 1, 1, GetCell(1, 1) & ""x"" : RunScript GetCell(2, 1)" & vbLf & _
  "End Function" & vbLf & "Deep 1"
RunScript GetCell(2, 1))VB");
    const struct {
        const char *name;
        QString script;
        QString cell; // what it leaves in (1, 1), when it runs to its end
        bool outOfStack;
    } cases[] = {
        {"additions", QStringLiteral("SetCell 1, 1, Eval(\"1\" & Replace(Space(60000), \" \", \"+1\"))"), QStringLiteral("60001"), false},
        {"& and And",
         // Empty texts: a text that grows with each & costs steps by its size, beyond an untrusted budget.
         QStringLiteral("Execute \"x = \"\"\"\"\" & Replace(Space(60000), \" \", \" & \"\"\"\"\")\n"
                        "Execute \"y = True\" & Replace(Space(60000), \" \", \" And True\")\n"
                        "SetCell 1, 1, Len(x) & y"),
         QStringLiteral("0True"), false},
        {"members and indexes",
         links + QStringLiteral("SetCell 1, 1, Eval(\"c\" & Replace(Space(100000), \" \", \".N\") & \" Is c\") & "
                                "Eval(\"c\" & Replace(Space(100000), \" \", \"(0)\") & \" Is c\")"),
         QStringLiteral("TrueTrue"), false},
        {"nested arrays", QStringLiteral("For i = 1 To 300000 : a = Array(a) : Next\na = Empty\nSetCell 1, 1, \"freed\""),
         QStringLiteral("freed"), false},
        {"nested engines", nest, QString(), true},
    };
    testing_support::MessageRecorder recorder;
    for (const auto &k : cases) {
        for (const bool trusted : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (trusted ? " run by the host" : " in a report from an address"));
            recorder.clear();
            AddressReport report(trusted ? QString() : k.script);
            Control c;
            if (trusted) {
                EXPECT_TRUE(run(c, k.script));
            } else {
                ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
                c.put(QStringLiteral("RunStartScript"), Variant(true));
            }
            if (k.outOfStack) {
                // One of the levels next to the bound, or two (it depends on the size of their
                // frames), start an engine, which stops at once.
                EXPECT_TRUE(cell(c, 1, 1) == QStringLiteral("x") || cell(c, 1, 1) == QStringLiteral("xx")) << cell(c, 1, 1).toStdString();
                const QStringList shown = recorder.messageTexts();
                EXPECT_TRUE(shown.size() == 1 || shown.size() == 2) << shown.join(u'|').toStdString();
                for (const QString &text : shown)
                    EXPECT_TRUE(text.startsWith(QStringLiteral("Out of stack space\n")) && text.contains(QStringLiteral(" Error:28 ")))
                        << text.toStdString();
            } else {
                EXPECT_EQ(cell(c, 1, 1), k.cell);
                EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
            }
            // The host goes on with its own scripts.
            EXPECT_TRUE(run(c, QStringLiteral("SetCell 3, 1, 1 + 1")));
            EXPECT_EQ(cell(c, 3, 1), QStringLiteral("2"));
        }
    }
}

// The host's own scripts make the classes of the system's registry by CreateObject. A report from an
// address makes none, as its code reaches nothing outside the control (the classes' members write
// files): 429 naming the class, as for a class the registry lacks. Both make the language's own
// RegExp by its Windows name.
TEST(Scripted, OnlyTheHostsScriptsCreateTheClassesOfTheRegistry)
{
    QTemporaryDir dir;
    const testing_support::ScopedEnv registry("SHOP_COM_REGISTRY", dir.filePath(QStringLiteral("com-registry.json")));
    ASSERT_EQ(com::registerServer(QStringLiteral(COM_TEST_SERVER)), S_OK);
    testing_support::MessageRecorder recorder;
    const QString script = QStringLiteral("On Error Resume Next\n"
                                          "Set k = CreateObject(\"Shop.Counter.1\")\n"
                                          "SetCell 1, 1, Err.Description\n"
                                          "SetCell 1, 2, k.Add(4)\n"
                                          "Err.Clear\n"
                                          "Set f = CreateObject(\"Scripting.FileSystemObject\")\n"
                                          "SetCell 1, 3, Err.Description\n"
                                          "Set re = CreateObject(\"VBScript.RegExp\") : re.Pattern = \"\\d+\"\n"
                                          "SetCell 2, 1, re.Replace(\"a12\", \"#\")");
    const QString windowsClass = QStringLiteral("ActiveX component can't create object: 'Scripting.FileSystemObject'");
    {
        Control c;
        EXPECT_TRUE(run(c, script));
        EXPECT_EQ(cell(c, 1, 1), QString());
        EXPECT_EQ(cell(c, 1, 2), QStringLiteral("4"));
        EXPECT_EQ(cell(c, 1, 3), windowsClass);
        EXPECT_EQ(cell(c, 2, 1), QStringLiteral("a#"));
    }
    AddressReport report(script);
    Control c;
    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("ActiveX component can't create object: 'Shop.Counter.1'"));
    EXPECT_EQ(cell(c, 1, 2), QString());
    EXPECT_EQ(cell(c, 1, 3), windowsClass);
    EXPECT_EQ(cell(c, 2, 1), QStringLiteral("a#"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}

// When engines close, the Class_Terminate of the instances their scripts kept runs. Of a report
// from an address that is untrusted code: it starts no engine (whose handler would hear the
// host's next document), and all of it, over every engine being closed, draws on one budget. An
// endless Class_Terminate in each of three engines stops after one budget, not after three.
TEST(Scripted, UntrustedClassTerminateAtTheClosingStartsNothingAndSharesOneBudget)
{
    const QString stopped = QStringLiteral("The script was stopped: it ran more than 1000000 steps.");
    testing_support::MessageRecorder recorder;
    AddressReport report(QStringLiteral(
        "Code = \"Class K\" & vbCrLf & \"Private Sub Class_Terminate()\" & vbCrLf & _\n"
        "  \"MsgBox \"\"started # \"\" & RunScript(\"\"Sub Vorlyn_OnAfterVOComplete(a, b, n) : End Sub\"\")\" & vbCrLf & _\n"
        "  \"Do : n = n + 1 : If n = 1000 Then MsgBox \"\"ran #\"\"\" & vbCrLf & \"Loop\" & vbCrLf & _\n"
        "  \"End Sub\" & vbCrLf & \"End Class\" & vbCrLf & \"Set k = New K\" & vbCrLf & _\n"
        "  \"Sub Vorlyn_OnAfterVOComplete(a, b, n)\" & vbCrLf & \"End Sub\"\n"
        "For i = 1 To 3 : RunScript Replace(Code, \"#\", i) : Next\n"));
    Control c;
    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    ASSERT_EQ(engines(c), 3) << recorder.lastMessage().toStdString();
    ASSERT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();

    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.local)}), Variant(true));
    EXPECT_EQ(engines(c), 0) << "no engine started while the engines closed";
    const QStringList shown = recorder.messageTexts();
    ASSERT_EQ(shown.size(), 5) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("started 1 False"));
    EXPECT_EQ(shown[1], QStringLiteral("ran 1"));
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(shown[i].startsWith(stopped)) << "the others found the budget spent: " << shown[i].toStdString();
}

// A report from an address, in a page, calls the page's functions and adds an item that would call
// one: both are refused, as its other members that reach outside are. The host's own item and
// script reach the page while the report is shown.
TEST(Scripted, UntrustedCodeCallsNoPageFunction)
{
    testing_support::MessageRecorder recorder;
    AddressReport report(QStringLiteral("SetCell 1, 1, RunWebScriptFunc(\"Steal\", \"1\")\n"
                                        "SetCell 1, 2, Vorlyn.RunWebScriptFunc(\"Steal\", \"2\")\n"
                                        "AddMenu \"报表\", \"Steal\", 257\n"));
    Control c;
    ASSERT_EQ(c.call(QStringLiteral("OpenDoc"), {Variant(report.address())}), Variant(true));
    auto site = control_test::putInPage(c);
    c.put(QStringLiteral("RunStartScript"), Variant(true));
    EXPECT_EQ(cell(c, 1, 1), QStringLiteral("False"));
    EXPECT_EQ(cell(c, 1, 2), QStringLiteral("False"));

    c.call(QStringLiteral("AddMenu"), {Variant("主机"), Variant("ShowGoods"), i2(1)});
    MenuUser user;
    for (int downs : {1, 2}) {
        user.choose(downs);
        EXPECT_EQ(c.call(QStringLiteral("PopupMenu")), Variant(true));
    }
    EXPECT_EQ(user.shown, (QStringList{QStringLiteral("报表"), QStringLiteral("主机"), QStringLiteral("报表"), QStringLiteral("主机")}));
    ASSERT_EQ(site->calls.size(), 1) << site->calls.join(u' ').toStdString();
    EXPECT_TRUE(site->calls.front().startsWith(QStringLiteral("ShowGoods("))) << site->calls.front().toStdString();

    EXPECT_TRUE(run(c, QStringLiteral("RunWebScriptFunc \"Total\", \"9\"")));
    EXPECT_EQ(site->calls.back(), QStringLiteral("Total(9)"));
    EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
}
