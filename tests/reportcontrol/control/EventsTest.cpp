// The grid's events as a report's script (sinks on the second object, "Vorlyn") and the host form
// (sinks on the control) hear them: the order of the two interfaces, many sinks on one connection
// point, the in-out flags they share, failing handlers, and which end-of-edit event a cell gets.
#include "ControlFixture.h"

#include "reportcontrol/control/VorlynMembers.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/PrivateMessages.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace com;
using control_test::Control;
using control_test::EventLog;
using control_test::clickCell;
using vorlyn::CHostedTableCtrl;

// An edit of the focus cell that ends with a key, as the in-place editor reports it.
void editFocusCellTo(Control &c, const QString &text, int key)
{
    // The editor's text is handed to the grid first. The end-of-edit message then carries the key
    // that ended the edit: 9 for Tab and 13 for Enter in these tests.
    CHostedTableCtrl &grid = c.ctrl().grid();
    grid.OnCellEditNotify(text);
    grid.SendPrivateMessage(vorlyn::UM_ENDEDIT, quintptr(key), 0xC01C);
}

QStringList entriesOf(const QStringList &log, const QString &event)
{
    QStringList out;
    // The event name must be followed by '(' so that a longer event name starting with the same
    // letters is not collected. Entries from the second object carry the "Vorlyn." prefix.
    for (const QString &entry : log)
        if (entry.startsWith(event + u'(') || entry.startsWith(QStringLiteral("Vorlyn.") + event + u'('))
            out << entry;
    return out;
}

std::shared_ptr<EventSink> sinkOn(const std::shared_ptr<EventSource> &source, const InterfaceInfo &events)
{
    auto sink = std::make_shared<EventSink>(events);
    quint32 cookie = 0;
    // The cookie is not kept, so the sink is never unadvised here; handlers are attached to the
    // sink that is returned.
    source->advise(sink, cookie);
    return sink;
}

TEST(Events, EveryGridEventReachesTheSecondObjectFirstThenTheControl)
{
    struct Case {
        const char *action;
        std::function<void(Control &)> act;
        const char *event;
        QStringList expected; // each entry's beginning
    };
    // Each case names the action, the event to look for, and the beginnings of the two entries
    // expected, with the second object's entry first.
    const Case cases[] = {
        {"click on C2", [](Control &c) { clickCell(c, 2, 3); }, "OnFocusCell",
         {QStringLiteral("Vorlyn.OnFocusCell(2,3,,True,True,"), QStringLiteral("OnFocusCell(2,3,,True,True,")}},
        {"click on C2", [](Control &c) { clickCell(c, 2, 3); }, "OnClick",
         {QStringLiteral("Vorlyn.OnClick(2,3)"), QStringLiteral("OnClick(2,3)")}},
        {"double click on B4", [](Control &c) { clickCell(c, 4, 2, true); }, "OnDblClick",
         {QStringLiteral("Vorlyn.OnDblClick(4,2)"), QStringLiteral("OnDblClick(4,2)")}},
        {"right click on B4",
         [](Control &c) {
             CHostedTableCtrl &grid = c.ctrl().grid();
             QRect rect;
             // CellRect fills in the cell's rectangle in viewport coordinates, and the menu event
             // is sent at its centre with the matching global position.
             grid.CellRect(4, 2, rect);
             QContextMenuEvent menu(QContextMenuEvent::Mouse, rect.center(), grid.viewport()->mapToGlobal(rect.center()));
             QCoreApplication::sendEvent(grid.viewport(), &menu);
         },
         "OnContextMenu", {QStringLiteral("Vorlyn.OnContextMenu(4,2,"), QStringLiteral("OnContextMenu(4,2,")}},
        {"arrow down",
         [](Control &c) {
             c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(2))});
             // 0x28 is the down-arrow key code, which both sinks hear as 40.
             c.ctrl().grid().OnKeyDown(0x28, 1, 0);
         },
         "OnKeyDown", {QStringLiteral("Vorlyn.OnKeyDown(40,1,0,True)"), QStringLiteral("OnKeyDown(40,1,0,True)")}},
        {"edit ended with Tab",
         [](Control &c) {
             c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(3)), Variant(qint16(2))});
             // Tab (9) ends the edit.
             editFocusCellTo(c, QStringLiteral("42"), 9);
         },
         "OnExitEdit", {QStringLiteral("Vorlyn.OnExitEdit(3,2,42,,,,True)"), QStringLiteral("OnExitEdit(3,2,42,,,,True)")}},
        {"load done", [](Control &c) { c.ctrl().grid().SendPrivateMessage(vorlyn::UM_LOAD_DONE, 3, 5); },
         "OnAfterVOComplete",
         {QStringLiteral("Vorlyn.OnAfterVOComplete(3,5,0)"), QStringLiteral("OnAfterVOComplete(3,5,0)")}},
    };
    for (const Case &k : cases) {
        // Each case gets a new control with the events of its setup cleared, so no case sees
        // another case's entries.
        Control c;
        c.events.entries.clear();
        k.act(c);
        const QStringList heard = entriesOf(c.events.entries, QString::fromLatin1(k.event));
        // There must be one entry per interface before the beginnings are compared, so a missing
        // or repeated event fails here.
        ASSERT_EQ(heard.size(), k.expected.size()) << k.action << ": " << heard.join(u'\n').toStdString();
        for (qsizetype i = 0; i < heard.size(); ++i)
            EXPECT_TRUE(heard[i].startsWith(k.expected[i])) << k.action << ": " << heard[i].toStdString();
    }
}

TEST(Events, EverySinkOfAConnectionPointHearsTheEventInTheOrderItConnected)
{
    Control c;
    EventLog log;
    // Two sinks are connected on each object, in turn. In the expected order, all sinks of the
    // second object come before any sink of the control, and within each object the order follows
    // the order of connecting.
    log.connect(c.ctrl().latrix(), QStringLiteral("A:Vorlyn."));
    log.connect(c.object, QStringLiteral("A:"));
    log.connect(c.ctrl().latrix(), QStringLiteral("B:Vorlyn."));
    log.connect(c.object, QStringLiteral("B:"));
    clickCell(c, 2, 3);
    EXPECT_EQ(log.entries.filter(QStringLiteral("OnClick")),
              (QStringList{QStringLiteral("A:Vorlyn.OnClick(2,3)"), QStringLiteral("B:Vorlyn.OnClick(2,3)"),
                           QStringLiteral("A:OnClick(2,3)"), QStringLiteral("B:OnClick(2,3)")}));
    // The fixture's own log, connected first, still hears both entries.
    EXPECT_EQ(c.events.entries.filter(QStringLiteral("OnClick")).size(), 2) << "the first sinks still hear it";
}

TEST(Events, AScriptHandlerKeepsTheFocusAfterEnterAndTheHostSeesItsAnswer)
{
    for (const bool keep : {false, true}) {
        Control c;
        auto script = sinkOn(c.ctrl().latrix()->eventSource(), vorlyn::latrixEventsInfo());
        // Argument 6 is the in-out flag of OnExitEdit; setting it to False asks the grid not to
        // move the focus.
        script->on(QStringLiteral("OnExitEdit"), [keep](std::span<const Variant> a) {
            if (keep)
                a[6].assign(Variant(false));
        });
        // Starts on the opposite of the expected value, so the check fails unless the host's
        // handler ran.
        bool hostSaw = !keep;
        auto host = sinkOn(c.ctrl().eventSource(), vorlyn::dVorlynEventsInfo());
        // deref reads the flag through its reference, so the host sees whatever the script's
        // handler left in it.
        host->on(QStringLiteral("OnExitEdit"), [&](std::span<const Variant> a) { hostSaw = a[6].deref().boolean(); });

        c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(2))});
        editFocusCellTo(c, QStringLiteral("12.5"), 13);
        EXPECT_EQ(c.call(QStringLiteral("GetCell"), {Variant(qint16(2)), Variant(qint16(2))}), Variant("12.5"));
        EXPECT_EQ(hostSaw, !keep);
        // Enter moves down in a new control; a handler that said False keeps the focus where it was.
        EXPECT_EQ(c.call(QStringLiteral("GetCurRow")), Variant(qint16(keep ? 2 : 3))) << keep;
        // AllowMove follows the answer: it is False when the script kept the focus.
        EXPECT_EQ(c.ctrl().grid().AllowMove(), !keep);
    }
}

TEST(Events, AFailingHandlerGivesTheGridItsDecisionsBack)
{
    // The script's handler on the second object answers False for every flag; one handler fails
    // after answering. The host's handler runs after the script's and reads what it left.
    struct Case {
        const char *event;
        int flagIndex;
        std::function<void(Control &)> act;
        std::function<bool(Control &)> gridDecided; // the grid went on as if every answer were True
    };
    const Case cases[] = {
        {"OnExitEdit", 6,
         [](Control &c) {
             c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(2))});
             editFocusCellTo(c, QStringLiteral("7"), 13);
         },
         [](Control &c) { return c.call(QStringLiteral("GetCurRow")) == Variant(qint16(3)); }},
        {"OnKeyDown", 3,
         [](Control &c) {
             c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(2))});
             c.ctrl().grid().OnKeyDown(0x28 /* down */, 1, 0);
         },
         [](Control &c) { return c.call(QStringLiteral("GetCurRow")) == Variant(qint16(3)); }},
        {"OnFocusCell", 4, [](Control &c) { clickCell(c, 4, 4); },
         [](Control &c) { return c.ctrl().grid().EditResult(); }},
    };
    enum Failing { None, Script, Host };
    for (const Case &k : cases) {
        for (const Failing failing : {None, Script, Host}) {
            const char *who = failing == Script ? " (the script fails)" : failing == Host ? " (the host fails)" : "";
            const std::string where = std::string(k.event) + who;
            Control c;
            const QString event = QString::fromLatin1(k.event);
            auto script = sinkOn(c.ctrl().latrix()->eventSource(), vorlyn::latrixEventsInfo());
            // Every by-reference boolean argument is answered False before the handler may throw.
            script->on(event, [&](std::span<const Variant> a) {
                for (const Variant &arg : a)
                    if (arg.refBool())
                        arg.assign(Variant(false));
                if (failing == Script)
                    throw Exception(E_FAIL, QStringLiteral("the script's handler failed"));
            });
            // Starts at True, the value expected when the script fails.
            bool hostSaw = true;
            auto host = sinkOn(c.ctrl().eventSource(), vorlyn::dVorlynEventsInfo());
            host->on(event, [&](std::span<const Variant> a) {
                hostSaw = a[k.flagIndex].deref().boolean();
                if (failing == Host)
                    throw Exception(E_FAIL, QStringLiteral("the host's handler failed"));
            });
            k.act(c);
            // With no failure, or when only the host fails, the host reads the script's False.
            // When the script throws, its answers are undone and the host reads True.
            EXPECT_EQ(hostSaw, failing == Script) << where << ": a failed script's answer does not reach the host";
            // For example, when an edit of OnExitEdit ends with Enter and nothing fails, the False
            // keeps the focus on row 2; if either handler throws, the grid moves to row 3 as if
            // every answer were True.
            EXPECT_EQ(k.gridDecided(c), failing != None) << where;
        }
    }
}

TEST(Events, TheEndOfAnEditNamesTheCellByItsFieldOrAlias)
{
    Control c;
    // The record range is A3:D5. Column 1 gets a field name, and two cells get aliases: B2 outside
    // the range and C4 inside it.
    ASSERT_EQ(c.call(QStringLiteral("SetVoRecordRange"), {Variant("A3"), Variant("D5")}), Variant(true));
    ASSERT_EQ(c.call(QStringLiteral("AddFieldName"), {Variant(qint16(1)), Variant("编码"), Variant("")}), Variant(true));
    ASSERT_EQ(c.call(QStringLiteral("AddCellAlias"), {Variant("B2"), Variant("合计"), Variant("")}), Variant(true));
    ASSERT_EQ(c.call(QStringLiteral("AddCellAlias"), {Variant("C4"), Variant("备注"), Variant("")}), Variant(true));
    // D7 reads D2: D2's link list names it.
    c.call(QStringLiteral("SetCellFormula"), {Variant(qint16(7)), Variant(qint16(4)), Variant("D2*2")});
    c.call(QStringLiteral("AddCellLinkNode"), {Variant(qint16(2)), Variant(qint16(4)), Variant(qint16(7)),
                                               Variant(qint16(4)), Variant(true)});
    struct Case {
        int row, col;
        QString expected; // as the control's sink hears it; the second object's hears the same first
    };
    const Case cases[] = {
        {4, 1, QStringLiteral("OnExitFieldCellEdit(4,1,编码,x,True)")},  // a field cell of the range
        {2, 2, QStringLiteral("OnExitAliasCellEdit(2,2,合计,x,True)")},  // an alias outside the range
        {4, 3, QStringLiteral("OnExitEdit(4,3,x,,,,True)")},             // inside the range only fields name
        {4, 5, QStringLiteral("OnExitEdit(4,5,x,,,,True)")},             // beside the range: plain
        {2, 4, QStringLiteral("OnExitEdit(2,4,x,,,7:4;,True)")},         // with its link list
        {7, 4, QStringLiteral("OnExitEdit(7,4,x,,D2*2,,True)")},         // with its formula
    };
    for (const Case &k : cases) {
        // Each case focuses its cell, clears the log and ends an edit to "x" with Tab, so only
        // this edit's events are compared.
        c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(k.row)), Variant(qint16(k.col))});
        c.events.entries.clear();
        editFocusCellTo(c, QStringLiteral("x"), 9);
        // Exactly two entries are expected, so a cell named by a field or alias gets only the
        // named event, without a plain OnExitEdit as well.
        const QStringList exits = c.events.entries.filter(QStringLiteral("OnExit"));
        EXPECT_EQ(exits, (QStringList{QStringLiteral("Vorlyn.") + k.expected, k.expected})) << k.row << "," << k.col;
    }
}

TEST(Events, AnEndOfEditSentToTheControlWindowReachesOnlyTheHost)
{
    Control c;
    c.call(QStringLiteral("SetCell"), {Variant(qint16(3)), Variant(qint16(2)), Variant("15")});
    c.call(QStringLiteral("SetCellFocus"), {Variant(qint16(2)), Variant(qint16(2))});
    c.events.entries.clear();
    // The message goes to the control window, not the grid, with row 3 and column 2 as its
    // parameters. It returns 0, and only the host's sink hears the event, which carries the cell's
    // text 15.
    EXPECT_EQ(c.ctrl().SendPrivateMessage(vorlyn::UM_ENDEDIT, 3, 2), 0);
    EXPECT_EQ(c.events.entries, QStringList{QStringLiteral("OnExitEdit(3,2,15,,,,True)")});
    EXPECT_EQ(c.ctrl().grid().GetCurCell(), (vorlyn::CellPos{2, 2})) << "nothing moves the focus";
    c.events.entries.clear();
    // Row 99 with the same column.
    c.ctrl().SendPrivateMessage(vorlyn::UM_ENDEDIT, 99, 2);
    EXPECT_TRUE(c.events.entries.isEmpty()) << "no event for a cell outside the table";
}

} // namespace
