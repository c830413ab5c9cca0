// The second object under the VBScript engine, as a report's script meets it by the name
// "Vorlyn": "Vorlyn.Print False" prints, by-reference arguments come back into the script's
// variables, and a handler's answer in an in-out flag reaches the grid and the host.
#include "ControlFixture.h"

#include "reportcontrol/control/VorlynMembers.h"
#include "reportcontrol/grid/PrivateMessages.h"

#include "platform/script/Engine.h"

#include "tests/support/MessageRecorder.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScopedEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace com;
using control_test::Control;

// An engine whose one named item, "Vorlyn", is the control's second object; script errors are
// kept as texts.
class VorlynScript : public script::ScriptSite {
public:
    explicit VorlynScript(Control &c) : control_(c), engine_(*this)
    {
        engine_.addNamedItem(QStringLiteral("Vorlyn"), script::ItemVisible | script::ItemIsSource);
    }

    void run(const QString &code, script::ScriptState state = script::ScriptState::Started)
    {
        engine_.parseScriptText(code);
        engine_.setState(state);
    }

    HResult itemInfo(const QString &name, bool, bool, script::ItemInfo &info) override
    {
        if (name.compare(QStringLiteral("Vorlyn"), Qt::CaseInsensitive) != 0)
            return TYPE_E_ELEMENTNOTFOUND;
        const std::shared_ptr<vorlyn::LatrixDispatch> &vorlyn = control_.ctrl().latrix();
        info.object = vorlyn;
        info.classInfo = &vorlyn->classInfo();
        return S_OK;
    }
    void onScriptError(const script::ScriptError &error) override { errors << error.description; }

    QStringList errors;

private:
    Control &control_;
    script::Engine engine_;
};

TEST(Scripted, VorlynPrintFalsePrintsTheReport)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    testing_support::ScopedEnv env("SHOP_REPORT_PDF", pdf);
    testing_support::MessageRecorder recorder;
    Control c;
    VorlynScript s(c);
    s.run(QStringLiteral("Vorlyn.SetCell 2, 1, \"6901\"\n"
                         "Vorlyn.SetCell2 \"B2\", \"大米\"\n"
                         "Vorlyn.PrintHeaderText = \"商品清单\"\n"
                         "Vorlyn.Print False\n"));
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
    EXPECT_TRUE(recorder.modals().empty()) << "no print dialog";
    const QStringList pages = testing_support::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("商品清单")));
    EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("6901")));
    EXPECT_TRUE(testing_support::pdfShows(pages[0], QStringLiteral("大米")));
}

TEST(Scripted, OutArgumentsComeBackIntoTheScriptsVariables)
{
    Control c;
    VorlynScript s(c);
    s.run(QStringLiteral("Dim r, c\n"
                         "If Vorlyn.ChToRowCol(\"D12\", r, c) Then Vorlyn.SetCell 1, 1, r & \"/\" & c\n"));
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
    EXPECT_EQ(c.call(QStringLiteral("GetCell"), {Variant(qint16(1)), Variant(qint16(1))}), Variant("12/4"));
}

TEST(Scripted, AScriptHandlerThatSaysFalseKeepsTheFocusAfterEnterAndTheHostSeesFalse)
{
    Control c;
    VorlynScript s(c);
    s.run(QStringLiteral("Sub Vorlyn_OnExitEdit(nRow, nCol, sValue, sScript, sFormula, sLink, bMoveNextCell)\n"
                         "  If sValue = \"stop\" Then bMoveNextCell = False\n"
                         "End Sub\n"),
          script::ScriptState::Connected);
    bool hostSaw = true;
    auto host = std::make_shared<EventSink>(vorlyn::dVorlynEventsInfo());
    host->on(QStringLiteral("OnExitEdit"), [&](std::span<const Variant> a) { hostSaw = a[6].deref().boolean(); });
    quint32 cookie = 0;
    c.ctrl().eventSource()->advise(host, cookie);

    vorlyn::CHostedTableCtrl &grid = c.ctrl().grid();
    for (const bool stop : {true, false}) {
        c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(2))});
        grid.OnCellEditNotify(stop ? QStringLiteral("stop") : QStringLiteral("go"));
        grid.SendPrivateMessage(vorlyn::UM_ENDEDIT, 13, 0xC01C);
        EXPECT_EQ(hostSaw, !stop);
        EXPECT_EQ(grid.GetCurCell() == (vorlyn::CellPos{2, 2}), stop) << "the focus stays only when told";
    }
    EXPECT_TRUE(s.errors.isEmpty()) << s.errors.join(u'\n').toStdString();
}

} // namespace
