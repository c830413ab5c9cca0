// A ui::Responder for tests: records every message box, input box, modal run and common dialog,
// and answers each from what the test queued (or a neutral default).
#pragma once

#include "platform/ui/Ui.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

class MessageRecorder final : public ui::Responder {
public:
    // Installs itself for its lifetime. An answer or driver still queued when the recorder goes
    // fails the test: the box or window it was meant for never came, and checks a driver holds
    // never ran.
    MessageRecorder();
    ~MessageRecorder() override;

    // Answers. Each queued answer is used once, in order. Without one, a message box gets its
    // default button, an input box is cancelled, a file dialog returns an empty path, a print,
    // font or colour dialog is cancelled.
    void answerMessage(ui::Button button) { messageAnswers_.push_back(button); }
    // A message box is handed to the next queued driver, which may look at the window below it as
    // the user sees it while the box is up, and returns the answer. Drivers go before queued answers.
    using MessageDriver = std::function<ui::Button(QWidget *parent, const ui::Message &)>;
    void onMessage(MessageDriver driver) { messageDrivers_.push_back(std::move(driver)); }
    void answerInput(std::optional<QString> text) { inputAnswers_.push_back(std::move(text)); }
    void answerFile(QString path) { fileAnswers_.push_back(std::move(path)); }
    void answerPrint(bool ok) { printAnswers_.push_back(ok); }
    // A print dialog is handed to the next queued driver, which may read and change the printer
    // as a user of the dialog would and returns whether the dialog was accepted. Drivers go
    // before queued answers.
    using PrintDriver = std::function<bool(QPrinter *)>;
    void onPrint(PrintDriver driver) { printDrivers_.push_back(std::move(driver)); }
    int printDialogs() const { return printDialogs_; }
    void answerFont(std::optional<QFont> f) { fontAnswers_.push_back(std::move(f)); }
    void answerColour(std::optional<QColor> c) { colourAnswers_.push_back(std::move(c)); }

    // A modal dialog is shown (not exec'd) and handed to the next queued driver, which acts on it
    // like a user and returns the result code. Without a driver the dialog is rejected at once.
    using ModalDriver = std::function<int(QDialog *)>;
    void onModal(ModalDriver driver) { modalDrivers_.push_back(std::move(driver)); }

    struct ModalRun {
        QString className;
        QString objectName;
        QString windowTitle;
        int result;
    };

    const std::vector<ui::Message> &messages() const { return messages_; }
    const std::vector<ui::Input> &inputs() const { return inputs_; }
    const std::vector<ModalRun> &modals() const { return modals_; }
    const std::vector<ui::FileRequest> &files() const { return files_; }
    QStringList messageTexts() const;
    // The text of the last message box, or an empty text when none was shown.
    QString lastMessage() const;
    // Forgets what was recorded (the queued answers stay).
    void clear();
    // What is still queued, e.g. "2 message answers, 1 modal driver"; empty when nothing is.
    QString unused() const;

    ui::Button message(QWidget *parent, const ui::Message &message) override;
    std::optional<QString> input(QWidget *parent, const ui::Input &input) override;
    int runModal(QDialog *dialog) override;
    QString file(QWidget *parent, const ui::FileRequest &request) override;
    bool print(QWidget *parent, QPrinter *printer) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> colour(QWidget *parent, const QColor &initial) override;

private:
    ui::Responder *previous_ = nullptr;
    std::deque<ui::Button> messageAnswers_;
    std::deque<MessageDriver> messageDrivers_;
    std::deque<std::optional<QString>> inputAnswers_;
    std::deque<QString> fileAnswers_;
    std::deque<bool> printAnswers_;
    std::deque<PrintDriver> printDrivers_;
    int printDialogs_ = 0;
    std::deque<std::optional<QFont>> fontAnswers_;
    std::deque<std::optional<QColor>> colourAnswers_;
    std::deque<ModalDriver> modalDrivers_;
    std::vector<ui::Message> messages_;
    std::vector<ui::Input> inputs_;
    std::vector<ModalRun> modals_;
    std::vector<ui::FileRequest> files_;
};

} // namespace testing_support
