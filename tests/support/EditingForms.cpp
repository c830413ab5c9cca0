/*
 * Runs each editing case on a dialog of its own. It notes the log's length and the expected
 * session row, drives the form through the form driver's type and click, and checks the message,
 * the focus, the rows and the log. Then it destroys the dialog and puts the shared state back.
 */
#include "tests/support/EditingForms.h"

#include "management/records/Globals.h"
#include "platform/db/Recordset.h"

#include <QApplication>

namespace testing_support {

void runEditingCases(const SeededShop &shop, MessageRecorder &recorder, const EditingForm &form,
                     const std::vector<EditingCase> &cases)
{
    for (const EditingCase &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        recorder.clear();
        const std::size_t logBefore = shop.logRows().size();
        // The expected row is built before the save, from the global date, site and operator as
        // they stand now, so a form that changes those globals cannot change the expectation. Its
        // time stays empty to match the cleared time below.
        const LogRow session{AppInfo.BusinessDate, {}, SiteInfo.Code, CurrentOperator.Code, c.logText};

        std::unique_ptr<QDialog> dialog = form.make();
        dialog->show();
        if (form.bringToRecord)
            form.bringToRecord(*dialog, c);
        for (const auto &[box, text] : c.typed)
            type(dialog.get(), box, text);
        click(dialog.get(), c.save);

        if (c.message.isEmpty()) {
            // When no message is expected, the streamed last message shows which one appeared.
            EXPECT_TRUE(recorder.messages().empty()) << recorder.lastMessage().toStdString();
        } else {
            ASSERT_FALSE(recorder.messages().empty());
            EXPECT_EQ(recorder.lastMessage(), c.message);
            EXPECT_EQ(recorder.messages().back().icon, c.icon);
        }
        if (!c.focused.isEmpty()) {
            ASSERT_NE(dialog->focusWidget(), nullptr);
            EXPECT_EQ(dialog->focusWidget()->objectName(), c.focused);
        }
        if (!c.rowsQuery.isEmpty()) {
            EXPECT_EQ(shop.rows(c.rowsQuery), c.rows);
        }
        const std::vector<LogRow> log = shop.logRows();
        if (c.logText.isEmpty()) {
            EXPECT_EQ(log.size(), logBefore) << "no log row";
        } else {
            ASSERT_EQ(log.size(), logBefore + 1) << "one log row";
            LogRow written = log.back();
            // The time depends on the clock, so it is blanked; every other part of the row must
            // match exactly.
            written.time.clear();
            EXPECT_EQ(written, session);
        }
        if (c.alsoCheck)
            c.alsoCheck();
        // The dialog is destroyed before the reset, so the reset runs with no form of this case
        // still open.
        dialog.reset();
        if (form.resetBetweenCases)
            form.resetBetweenCases();
    }
}

} // namespace testing_support
