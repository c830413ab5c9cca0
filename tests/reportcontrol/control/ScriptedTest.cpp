// The control's script host as hosts and reports use it: RunScript with "Vorlyn.Print False",
// a new engine for every run, handlers that stay connected while other runs come and go, the
// start-script paths that close the current engine, cell, double-click and button scripts, the
// error box, the user menu, and the scripts of a report from an HTTP address, which may not reach
// outside the control.
#include "ControlFixture.h"

#include "reportcontrol/control/VorlynMembers.h"
#include "reportcontrol/grid/PrivateMessages.h"
#include "reportcontrol/grid/ReportFile.h"

#include "platform/text/Gbk.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShellRecorder.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace com;
using control_test::clickCell;
using control_test::Control;

Variant i2(int v) { return Variant(qint16(v)); }

QString cell(Control &c, int row, int col) { return c.call(QStringLiteral("GetCell"), {i2(row), i2(col)}).bstr(); }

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
              QStringLiteral("Type mismatch: 'Twice'\nSrc: VBScript runtime error\nLine:0 Error:13 Scode:800a000d"));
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
        {"x = 1 / 0", "Division by zero\nSrc: VBScript runtime error\nLine:0 Error:11 Scode:800a000b"},
        {"Dim a\na = 1 +\n", "Expected expression\nSrc: VBScript compilation error\nLine:1 Error:1023 Scode:800a03ff"},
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
        vorlyn::ReportFileData d;
        d.header.m_nRows = 8;
        d.header.m_nCols = 4;
        d.rowHeights.assign(8, 20);
        d.colWidths.assign(4, 70);
        d.tableScript = text::toGbk(script);
        d.scripts = {{{6, 2}, text::toGbk(QStringLiteral("SetCell 4, 1, %1").arg(put("cell.vO")))}};
        bytes = vorlyn::writeReportMemory(d);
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
