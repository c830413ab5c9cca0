/*
 * The application object installs Qt's Chinese translations when it is built. It routes exceptions
 * from notify and reportError to an optional handler, and writes a plain warning when there is no
 * handler.
 */
#include "platform/ui/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    installQtTranslations(*this);
}

bool installQtTranslations(QCoreApplication &app)
{
    // Dates, sizes and the file types of Qt's dialogs follow the default locale, not the desktop's.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The application is its parent and so owns it; when loading fails it is deleted by hand,
    // because it was never installed.
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        qWarning("Qt's Chinese translations are missing from %s: its dialogs speak English", qPrintable(folder));
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    if (!handler_)
        return QApplication::notify(receiver, event);
    // With a handler set, an exception from delivering any event stops here, and the event counts
    // as not handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handler_(std::current_exception());
        return false;
    }
}

void Application::report(std::exception_ptr error) const
{
    if (handler_)
        handler_(error);
    else
        warn(error);
}

void Application::warn(std::exception_ptr error)
{
    try {
        // The exception is rethrown so that a std::exception's message can be read; any other kind
        // has no message to show.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qWarning("unhandled error: %s", e.what());
    } catch (...) {
        qWarning("unhandled error of an unknown kind");
    }
}

void reportError(std::exception_ptr error)
{
    // The cast gives null when there is no application object or it is not a ui::Application.
    if (auto *app = dynamic_cast<Application *>(QCoreApplication::instance()))
        app->report(error);
    else
        Application::warn(error);
}

} // namespace ui
