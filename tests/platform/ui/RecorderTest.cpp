// The recorder that answers the boxes and windows of a test: an answer or driver that nothing used
// fails the test, so checks inside a window's driver cannot pass when the window never opens.
#include "tests/support/MessageRecorder.h"

#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testing_support::MessageRecorder;

namespace {

TEST(MessageRecorder, AnAnswerOrDriverNothingUsedFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            MessageRecorder recorder;
            recorder.answerMessage(ui::Button::Yes);
            recorder.answerMessage(ui::Button::No);
            recorder.onModal([](QDialog *) { return 1; });
        },
        "queued but never used: 2 message answers, 1 modal driver");

    // Everything used: nothing is left to complain about.
    MessageRecorder recorder;
    recorder.answerMessage(ui::Button::No);
    recorder.onModal([](QDialog *) { return 7; });
    EXPECT_EQ(ui::message(nullptr, QStringLiteral("作废?"), QStringLiteral("【品种类别】"), ui::Buttons::YesNo), ui::Button::No);
    QDialog dialog;
    EXPECT_EQ(ui::runModal(&dialog), 7);
    EXPECT_EQ(recorder.unused(), QString());
}

} // namespace
