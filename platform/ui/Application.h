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

private:
    ErrorHandler handler_;
};

} // namespace ui
