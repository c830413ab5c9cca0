// The application object of the shop's programs: an exception that escapes an event handler goes
// to the program's error handler (which tells the user) instead of unwinding through Qt, and Qt's
// own dialogs and buttons speak the programs' language.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace ui {

class Application : public QApplication {
public:
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Loads Qt's translations of its own texts (installQtTranslations).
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

// Qt's own texts (the file, print, font and colour dialogs, the standard buttons) in Chinese, the
// language of the programs, whatever the desktop's; from Qt's translations that the set-up installs.
// The default locale becomes Chinese too, for the dates and file types those dialogs show.
// False, with a warning, when the translations are not there.
bool installQtTranslations(QCoreApplication &app);

// Hands a failure that a caller caught but cannot handle to the application's error handler; without
// one (no ui::Application, or no handler set) it is written to the program's warning output.
void reportError(std::exception_ptr error);

} // namespace ui
