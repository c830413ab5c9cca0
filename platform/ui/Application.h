// The application object of the shop's programs: an exception that escapes an event handler goes
// to the program's error handler (which tells the user) instead of unwinding through Qt.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace ui {

class Application : public QApplication {
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    Application(int &argc, char **argv);

    // Without a handler an escaping exception is passed on unchanged.
    void setErrorHandler(ErrorHandler handler) { handler_ = std::move(handler); }

    bool notify(QObject *receiver, QEvent *event) override;

    // Passes the failure to the handler, or writes it as a warning when there is none.
    void report(std::exception_ptr error) const;
    static void warn(std::exception_ptr error);

private:
    ErrorHandler handler_;
};

// Hands a failure that a caller caught but cannot handle to the application's error handler; without
// one (no ui::Application, or no handler set) it is written to the program's warning output.
void reportError(std::exception_ptr error);

} // namespace ui
