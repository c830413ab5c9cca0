/*
 * Stands in for the ui::Responder while a test runs. Each call first records what it was asked
 * for, in messages_, inputs_, modals_ or files_, or by counting print dialogs. It then answers
 * from the front of the matching driver queue, else from the front of the answer queue, else with
 * a neutral default. The constructor installs the recorder and keeps whatever setResponder handed
 * back, and the destructor hands that back again. The records stay until clear(), while each queue
 * entry is used up once.
 */
#include "tests/support/MessageRecorder.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace testing_support {

// The value setResponder returns is kept so that the destructor can reinstall it.
MessageRecorder::MessageRecorder() { previous_ = ui::setResponder(this); }

MessageRecorder::~MessageRecorder()
{
    ui::setResponder(previous_);
    // A test that failed already has said what went wrong.
    const QString left = unused();
    if (!left.isEmpty() && !::testing::Test::HasFailure())
        ADD_FAILURE() << "queued but never used: " << left.toStdString();
}

QString MessageRecorder::unused() const
{
    QStringList left;
    // Queues holding nothing are left out, so an empty result means nothing is pending. The noun
    // takes an "s" only above one: 2 message answers and 1 modal driver give "2 message answers, 1
    // modal driver".
    const auto count = [&](std::size_t n, const char *what) {
        if (n > 0)
            left << QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(what), n > 1 ? QStringLiteral("s") : QString());
    };
    count(messageAnswers_.size(), "message answer");
    count(messageDrivers_.size(), "message driver");
    count(inputAnswers_.size(), "input answer");
    count(fileAnswers_.size(), "file answer");
    count(printAnswers_.size(), "print answer");
    count(printDrivers_.size(), "print driver");
    count(fontAnswers_.size(), "font answer");
    count(colourAnswers_.size(), "colour answer");
    count(modalDrivers_.size(), "modal driver");
    return left.join(QStringLiteral(", "));
}

QStringList MessageRecorder::messageTexts() const
{
    QStringList texts;
    for (const ui::Message &m : messages_)
        texts << m.text;
    return texts;
}

QString MessageRecorder::lastMessage() const { return messages_.empty() ? QString() : messages_.back().text; }

// Only the four record lists are emptied: the printDialogs_ count is not reset, and every queue
// keeps its entries.
void MessageRecorder::clear()
{
    messages_.clear();
    inputs_.clear();
    modals_.clear();
    files_.clear();
}

ui::Button MessageRecorder::message(QWidget *parent, const ui::Message &message)
{
    messages_.push_back(message);
    if (!messageDrivers_.empty()) {
        // The driver is moved out and popped before it runs, so a message box raised from inside
        // the driver is answered by the next queued entry, not by this driver again.
        const MessageDriver driver = std::move(messageDrivers_.front());
        messageDrivers_.pop_front();
        return driver(parent, message);
    }
    if (!messageAnswers_.empty()) {
        ui::Button b = messageAnswers_.front();
        messageAnswers_.pop_front();
        return b;
    }
    // With no default button set, the answer is the front of ui::buttonsOf(message.buttons).
    return message.defaultButton == ui::Button::None ? ui::buttonsOf(message.buttons).front() : message.defaultButton;
}

std::optional<QString> MessageRecorder::input(QWidget *, const ui::Input &input)
{
    // Recorded before the answer is chosen, so a cancelled input box still shows up in inputs().
    inputs_.push_back(input);
    if (inputAnswers_.empty())
        return std::nullopt;
    auto answer = inputAnswers_.front();
    inputAnswers_.pop_front();
    return answer;
}

int MessageRecorder::runModal(QDialog *dialog)
{
    // Rejected stays the result unless a driver returns something else.
    int result = QDialog::Rejected;
    if (!modalDrivers_.empty()) {
        ModalDriver driver = std::move(modalDrivers_.front());
        modalDrivers_.pop_front();
        // The dialog is shown and pending events are processed before the driver runs, so the
        // driver finds it visible, not merely constructed.
        dialog->show();
        QApplication::processEvents();
        result = driver(dialog);
        dialog->hide();
    } else {
        // With no driver, reject() is called on the dialog and Rejected is both recorded and
        // returned.
        dialog->reject();
    }
    // Recorded after the run, so the entry carries the result the driver returned.
    modals_.push_back({QString::fromLatin1(dialog->metaObject()->className()), dialog->objectName(),
                       dialog->windowTitle(), result});
    return result;
}

QString MessageRecorder::file(QWidget *, const ui::FileRequest &request)
{
    files_.push_back(request);
    if (fileAnswers_.empty())
        return {};
    QString path = fileAnswers_.front();
    fileAnswers_.pop_front();
    return path;
}

bool MessageRecorder::print(QWidget *, QPrinter *printer)
{
    // Counted on every call, whether a driver, an answer or the default (cancelled) answers it.
    ++printDialogs_;
    if (!printDrivers_.empty()) {
        PrintDriver driver = std::move(printDrivers_.front());
        printDrivers_.pop_front();
        return driver(printer);
    }
    if (printAnswers_.empty())
        return false;
    bool ok = printAnswers_.front();
    printAnswers_.pop_front();
    return ok;
}

// Font and colour dialogs are answered but not recorded: only the queue is consumed.
std::optional<QFont> MessageRecorder::font(QWidget *, const QFont &)
{
    if (fontAnswers_.empty())
        return std::nullopt;
    auto f = fontAnswers_.front();
    fontAnswers_.pop_front();
    return f;
}

std::optional<QColor> MessageRecorder::colour(QWidget *, const QColor &)
{
    if (colourAnswers_.empty())
        return std::nullopt;
    auto c = colourAnswers_.front();
    colourAnswers_.pop_front();
    return c;
}

} // namespace testing_support
