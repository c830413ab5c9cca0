/*
 * Tests the grid's private messages and the path by which worker threads and host event handlers
 * reach the GUI thread. Each test builds a grid with makeGrid or shows a CHostedTableCtrl, then
 * attaches a RecordingEvents sink whose log records events as strings. It drives the grid through
 * SendPrivateMessage, posted calls from std::thread workers, simulated mouse and key input, and
 * QCoreApplication::processEvents. Workers take the table lock through Lock() before writing
 * cells, while the GUI thread paints and handles what was posted. A handler that throws is checked
 * to reach OnHandlerError or the application's error handler while the key still moves the focus.
 */
#include "GridFixture.h"

#include "reportcontrol/grid/window/CHostedTableCtrl.h"
#include "reportcontrol/grid/model/CellTable.h"
#include "reportcontrol/grid/window/PrivateMessages.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using namespace vorlyn;
using grid_test::makeGrid;
using grid_test::RecordingEvents;

namespace {

// The three selection messages each return 0 and apply to every cell of the range (2,2) to (2,4):
// the character '5' becomes the text "5", and the two colours land in m_crBack and m_crText. The
// font stays null, and (2,5) outside the range is left empty.
TEST(Messages, SelectionMessagesChangeEverySelectedCell)
{
    auto grid = makeGrid(6, 6);
    grid->SelectRange(2, 2, 2, 4);
    EXPECT_EQ(grid->SendPrivateMessage(UM_SEL_CHAR, '5', 0), 0);
    EXPECT_EQ(grid->SendPrivateMessage(UM_SEL_BKCOLOR, 0x00FFFF, 0), 0);
    EXPECT_EQ(grid->SendPrivateMessage(UM_SEL_TEXTCOLOR, 0x0000FF, 0), 0);
    for (int c = 2; c <= 4; ++c) {
        const TableCell *cell = grid->CellRecordAt(2, c);
        EXPECT_EQ(cell->m_strText, QStringLiteral("5"));
        EXPECT_EQ(cell->m_crBack, 0x00FFFFu);
        EXPECT_EQ(cell->m_crText, 0x0000FFu);
        EXPECT_EQ(cell->m_pLogFont, nullptr);
    }
    EXPECT_EQ(grid->CellRecordAt(2, 5)->m_strText, QString());

    // No selection: nothing changes.
    auto fresh = makeGrid(6, 6);
    fresh->SendPrivateMessage(UM_SEL_CHAR, '5', 0);
    EXPECT_EQ(fresh->CellRecordAt(1, 1)->m_strText, QString());
}

TEST(Messages, CaptionButtonsAndFirstFocus)
{
    auto grid = makeGrid(6, 6);
    RecordingEvents events;
    grid->SetEventSink(&events);
    EXPECT_EQ(grid->SendPrivateMessage(UM_BUTTON_DISABLE, 0, 0), 0);
    EXPECT_EQ(grid->SendPrivateMessage(UM_ADD_BUTTON, 2, 2), 0);
    EXPECT_EQ(grid->SendPrivateMessage(UM_SET_CAPTION, 0, 0), 0);
    EXPECT_EQ(grid->windowTitle(), QStringLiteral("设置"));

    // With (1,1) marked fixed, UM_FOCUS_FIRST passes over it to (1,2). It sets the focus, the
    // anchor and a one-cell selection there, and logs no event.
    grid->CellRecordAt(1, 1)->m_bFixed = 1;
    EXPECT_EQ(grid->SendPrivateMessage(UM_FOCUS_FIRST, 0, 0), 0);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{1, 2}));
    EXPECT_EQ(grid->Anchor(), (CellPos{1, 2}));
    EXPECT_EQ(grid->Selection(), (CellRange{1, 2, 1, 2}));
    EXPECT_TRUE(events.log.isEmpty());
}

TEST(Messages, EndOfEditOnThePlainGridIsAKeyPress)
{
    auto grid = makeGrid(6, 6);
    grid->SetCurCell(2, 2);
    grid->SelectRange(2, 2, 2, 2);
    // The edit text is written into the current cell at once, before UM_ENDEDIT arrives.
    grid->OnCellEditNotify(QStringLiteral("typed"));
    EXPECT_EQ(grid->CellRecordAt(2, 2)->m_strText, QStringLiteral("typed"));
    // On the plain grid this end-of-edit moves the focus from (2,2) to (2,3), as a key press
    // would.
    grid->SendPrivateMessage(UM_ENDEDIT, 9, 0xC01C);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{2, 3}));
}

TEST(Messages, HostedGridReportsTheEndOfAnEditAndMovesOn)
{
    CHostedTableCtrl grid;
    grid_test::showGrid(grid, 6, 6);
    RecordingEvents events;
    grid.SetEventSink(&events);
    CellTable &t = grid.table();
    // The link to (5,2) shows up as the last bracketed field of the exit entry, "[5:2;]".
    t.cellAt(2, 2)->m_aLinkNodes = {t.cellAt(5, 2)->id()};

    grid.SetCurCell(2, 2);
    grid.SelectRange(2, 2, 2, 2);
    events.log.clear();
    grid.OnCellEditNotify(QStringLiteral("abc"));
    grid.SendPrivateMessage(UM_ENDEDIT, 13, 0xC01C);
    ASSERT_FALSE(events.log.isEmpty());
    EXPECT_EQ(events.log.first(), QStringLiteral("exit 2,2 abc [] [5:2;]"));
    EXPECT_EQ(grid.GetCurCell(), (CellPos{2, 3})); // Enter moves right after a reset

    // The host keeps the focus: Enter does not move and clicks are ignored until the next edit.
    events.moveNextAnswer = false;
    // Once (2,3) has the alias "Total", the end of its edit is logged as exitAlias with the alias
    // name and the typed text.
    t.aliases().append({t.cellAt(2, 3)->id(), QStringLiteral("Total"), QString()});
    grid.OnCellEditNotify(QStringLiteral("9"));
    grid.SendPrivateMessage(UM_ENDEDIT, 13, 0xC01C);
    EXPECT_TRUE(events.log.contains(QStringLiteral("exitAlias 2,3 Total 9")));
    EXPECT_EQ(grid.GetCurCell(), (CellPos{2, 3}));
    EXPECT_FALSE(grid.AllowMove());

    // Once (2,3) has a script and the sink allows moves again, ending the edit emits runCellScript
    // exactly once and AllowMove becomes true.
    QSignalSpy scripts(&grid, &CTableCtrl::runCellScript);
    t.cellAt(2, 3)->m_strScript = QStringLiteral("x = 1");
    events.moveNextAnswer = true;
    grid.SendPrivateMessage(UM_ENDEDIT, 0, 0xC01C);
    EXPECT_EQ(scripts.count(), 1);
    EXPECT_TRUE(grid.AllowMove());
}

TEST(Messages, LoadDoneCrossesFromTheWorkerToTheGuiThread)
{
    auto grid = makeGrid(6, 6);
    struct Events : RecordingEvents {
        Qt::HANDLE thread = nullptr;
        void OnAfterVOComplete(int first, int last, int count) override
        {
            thread = QThread::currentThreadId();
            RecordingEvents::OnAfterVOComplete(first, last, count);
        }
    } events;
    grid->SetEventSink(&events);
    grid->table().recordRange().recordCount = 4;
    // PostLoadDone is called from a worker, but the sink must run on the GUI thread only after
    // processEvents. It logs first 2, last 5 and the record count 4.
    std::thread worker([&] { grid->PostLoadDone(2, 5); });
    worker.join();
    EXPECT_TRUE(events.log.isEmpty()); // posted, not yet handled
    QCoreApplication::processEvents();
    EXPECT_EQ(events.log, QStringList{QStringLiteral("complete 2 5 4")});
    EXPECT_EQ(events.thread, QThread::currentThreadId());
    // Sent directly rather than posted, UM_LOAD_DONE returns 1.
    EXPECT_EQ(grid->SendPrivateMessage(UM_LOAD_DONE, 1, 1), 1);
}

// Posted by a worker, handled after the grid is gone: the sanitizer passes watch this one for a
// use of the freed grid.
TEST(Messages, ALoadDonePostedToAGridThatIsGoneIsDropped)
{
    RecordingEvents events;
    auto doomed = makeGrid(3, 3);
    doomed->SetEventSink(&events);
    std::thread late([&] { doomed->PostLoadDone(1, 1); });
    late.join();
    // The grid is destroyed while its posted load-done is still queued, so the empty log after
    // processEvents shows the call was dropped.
    doomed.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.log.isEmpty());
}

TEST(Messages, WorkerFillsUnderTheLockWhileTheGridPaints)
{
    // The grid has 300 rows in a 400 by 300 view. The worker writes r*10+c under the lock and asks
    // for redraws outside it, while this thread keeps rendering until the worker sets done.
    auto grid = makeGrid(300, 8, QSize(400, 300));
    constexpr int kRecords = 299;
    // The flag is atomic because the worker writes it while the GUI loop reads it.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int r = 1; r <= kRecords; ++r) {
            {
                auto lock = grid->Lock();
                for (int c = 1; c < 8; ++c)
                    grid->table().cellAt(r, c)->m_strText = QString::number(r * 10 + c);
            }
            grid->RedrawCell(r, 1); // queued to the grid's thread
            grid->UpdateScrollBars();
        }
        done = true;
    });
    while (!done) {
        grid_test::render(*grid);
        QCoreApplication::processEvents();
    }
    worker.join();
    QCoreApplication::processEvents();
    for (int r = 1; r <= kRecords; ++r)
        ASSERT_EQ(grid->CellRecordAt(r, 7)->m_strText, QString::number(r * 10 + 7));
}

// A filling worker asks for a repaint with every cell it writes and every row it adds: once the
// screen is full, what it writes below the view must not repaint the view again and again.
TEST(Messages, AWorkersWritesRepaintTheViewOnlyWhereItShowsThem)
{
    auto grid = makeGrid(300, 8, QSize(400, 300));
    grid_test::PaintRecorder paints;
    grid->viewport()->installEventFilter(&paints);
    QCoreApplication::processEvents();
    // The assertions make sure the view shows some rows but not all of them, so there are rows
    // below the view to write to.
    const int lastShown = grid->Visible().lastRow;
    ASSERT_GT(lastShown, 5);
    ASSERT_LT(lastShown, 100);

    // The counters are reset after join and before the event rounds, so only repaints caused by
    // the write's posted requests are counted.
    const auto fromWorker = [&](const std::function<void()> &write) {
        std::thread worker([&] {
            auto lock = grid->Lock();
            write();
        });
        worker.join();
        paints.paints = 0;
        paints.painted = QRegion();
        // The worker's request is one posted call; the repaint it asks for is posted in turn.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    };
    fromWorker([&] {
        for (int r = lastShown + 2; r < 290; ++r)
            grid->table().setCellText(r, 1, QString::number(r));
    });
    EXPECT_EQ(paints.paints, 0) << "cells below the view";
    fromWorker([&] { grid->table().insertRows(200, 5); });
    EXPECT_EQ(paints.paints, 0) << "rows added below the view";

    fromWorker([&] { grid->table().setCellText(3, 2, QStringLiteral("shown")); });
    EXPECT_GT(paints.paints, 0);
    QRect rect;
    ASSERT_TRUE(grid->CellRect(3, 2, rect));
    EXPECT_TRUE(paints.painted.contains(rect.center()));
    // A row inserted right under the last shown row must still repaint the view.
    fromWorker([&] { grid->table().insertRows(lastShown + 1, 1); });
    EXPECT_GT(paints.paints, 0) << "a row added just below the last one shown";
}

// The OnClick handler joins a worker that needs the table lock. The test therefore completes only
// if the click handler runs without the grid holding that lock, and afterwards the focus still
// moves to (3,3).
TEST(Messages, AnEventHandlerMayWaitForAWorkerThatNeedsTheLock)
{
    auto grid = makeGrid(6, 6);
    struct Events : RecordingEvents {
        CTableCtrl *grid = nullptr;
        void OnClick(int row, int col) override
        {
            // A host stopping a load waits for the worker, which needs the table lock.
            std::thread worker([this] {
                auto lock = grid->Lock();
                grid->table().cellAt(1, 1)->m_strText = QStringLiteral("from worker");
            });
            worker.join();
            RecordingEvents::OnClick(row, col);
        }
    } events;
    events.grid = grid.get();
    grid->SetEventSink(&events);
    grid->SetCurCell(2, 2);
    grid->SelectRange(2, 2, 2, 2);
    QRect rect;
    grid->CellRect(3, 3, rect);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(grid->CellRecordAt(1, 1)->m_strText, QStringLiteral("from worker"));
    EXPECT_EQ(grid->GetCurCell(), (CellPos{3, 3}));
}

// OnKeyDown throws, yet the Down key still moves (2,2) to (3,2). The exception reaches
// OnHandlerError, which rethrows it to read its message.
TEST(Messages, AThrowingHandlerDoesNotStopTheGridAndReachesTheHostsErrorPath)
{
    auto grid = makeGrid(6, 6);
    struct Events : RecordingEvents {
        QStringList errors;
        void OnKeyDown(int, int, int, bool &) override { throw std::runtime_error("host failed"); }
        void OnHandlerError(std::exception_ptr error) override
        {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                errors << QString::fromUtf8(e.what());
            }
        }
    } events;
    grid->SetEventSink(&events);
    grid->SetCurCell(2, 2);
    grid->SelectRange(2, 2, 2, 2);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetCurCell(), (CellPos{3, 2}));
    EXPECT_EQ(events.errors, QStringList{QStringLiteral("host failed")});
}

// Without an OnHandlerError override, the exception goes to the application's error handler and is
// counted once. The dynamic_cast requires the test application to be a ui::Application.
TEST(Messages, ByDefaultAFailingHandlerGoesToTheApplicationsErrorHandler)
{
    auto grid = makeGrid(6, 6);
    struct Events : RecordingEvents {
        void OnKeyDown(int, int, int, bool &) override { throw std::runtime_error("host failed"); }
    } events;
    auto *app = dynamic_cast<ui::Application *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    int reported = 0;
    app->setErrorHandler([&](std::exception_ptr) { ++reported; });
    grid->SetEventSink(&events);
    grid->SetCurCell(2, 2);
    QTest::keyClick(grid.get(), Qt::Key_Down);
    // The handler is cleared before the assertion so that a failure cannot leave the counting
    // lambda installed for later tests.
    app->setErrorHandler({});
    EXPECT_EQ(reported, 1);
}

} // namespace
