/*
 * Carries out desktop and system requests through a replaceable Host. The free functions turn
 * texts into URLs or program paths and hand them to host(), which is the installed host or else a
 * process-wide RealHost built on QDesktopServices, QProcess and D-Bus. The installed host is kept
 * both in a file-level pointer and on the application object, and the application object's copy is
 * read first. The window helpers attach a named guard object as a child of the window, so each
 * helper is attached at most once per window and is destroyed with it. SingleInstance only takes
 * its lock when acquire is called.
 */
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>

namespace shell {
namespace {

// True on the offscreen and minimal platforms, where there is no desktop session to ask about the
// screen saver.
bool desktopless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

class RealHost final : public Host {
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    // Asks logind over the system bus, allowing interactive authorisation (the true argument).
    // Only a proper reply counts as success; an error reply or a missing service falls back to
    // starting systemctl poweroff, whose result only says whether that program started.
    bool powerOff() override
    {
        QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        if (logind.isValid()) {
            const QDBusMessage reply = logind.call(QStringLiteral("PowerOff"), true);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
        return QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
    }

    // Returns 0 on a desktopless platform, when the ScreenSaver service is absent, or when Inhibit
    // fails; releaseScreenSaver ignores that 0.
    quint32 inhibitScreenSaver(const QString &reason) override
    {
        if (desktopless())
            return 0;
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        if (!saver.isValid())
            return 0;
        const QDBusReply<quint32> cookie =
            saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), reason);
        return cookie.isValid() ? cookie.value() : 0;
    }

    void releaseScreenSaver(quint32 cookie) override
    {
        // A cookie of 0 means nothing was inhibited, so no D-Bus call is made.
        if (cookie == 0)
            return;
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        if (saver.isValid())
            saver.call(QStringLiteral("UnInhibit"), cookie);
    }
};

RealHost &realHost()
{
    // Built on first use and shared by every caller of this copy of the layer.
    static RealHost h;
    return h;
}

// A library loaded at run time (the report control) carries its own copy of this layer. The host
// in force is therefore kept on the application object as well, so that every copy in the process
// asks the one a test installed.
Host *current = nullptr;
constexpr char kHostProperty[] = "shell.host";

// Without an application object, only this copy's pointer is seen.
Host *installed()
{
    if (const QCoreApplication *app = QCoreApplication::instance()) {
        const QVariant shared = app->property(kHostProperty);
        if (shared.isValid())
            return static_cast<Host *>(shared.value<void *>());
    }
    return current;
}

// Inhibits the screen saver while its window is shown.
class ScreenSaverGuard : public QObject {
public:
    // Parented to the window, so it dies with the window and its destructor releases any
    // inhibition still held.
    ScreenSaverGuard(QWidget *window, QString reason) : QObject(window), reason_(std::move(reason))
    {
        window->installEventFilter(this);
        // A window that is already shown sends no further Show event, so the guard inhibits at
        // once.
        if (window->isVisible())
            inhibit();
    }
    ~ScreenSaverGuard() override { release(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            inhibit();
        else if (event->type() == QEvent::Hide)
            release();
        // Never consumes the event, so the window still handles its own show and hide.
        return false;
    }

private:
    void inhibit()
    {
        // active_ keeps repeated Show events from inhibiting twice. It is set even when the host
        // returns 0, and release then passes that 0 on.
        if (!active_) {
            cookie_ = host().inhibitScreenSaver(reason_);
            active_ = true;
        }
    }
    void release()
    {
        if (active_) {
            host().releaseScreenSaver(cookie_);
            active_ = false;
            cookie_ = 0;
        }
    }

    QString reason_;
    quint32 cookie_ = 0;
    bool active_ = false;
};

// Grabs the keyboard for its window while the window is active.
class KeyLock : public QObject {
public:
    explicit KeyLock(QWidget *window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        if (window->isActiveWindow())
            window->grabKeyboard();
    }
    ~KeyLock() override
    {
        // Releases the grab only if this window still holds it, leaving a grab another widget took
        // since.
        if (QWidget::keyboardGrabber() == window_)
            window_->releaseKeyboard();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            // A hidden window is never given the keyboard, even when it is activated.
            if (window_->isVisible())
                window_->grabKeyboard();
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            if (QWidget::keyboardGrabber() == window_)
                window_->releaseKeyboard();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *window_;
};

} // namespace

Host &host()
{
    Host *h = installed();
    // Falls back to the real host when no host is installed or nullptr was installed.
    return h ? *h : realHost();
}

Host *setHost(Host *h)
{
    Host *previous = installed();
    // With an application object, a nullptr stored as the property still reads as valid, so
    // installed() returns nullptr and host() turns that into the real host.
    current = h;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty(kHostProperty, QVariant::fromValue(static_cast<void *>(h)));
    return previous;
}

QUrl documentUrl(const QString &document, const QString &workingFolder)
{
    const QString text = document.trimmed();
    // Blank text gives an empty URL, which openDocument and shellOpen treat as failure.
    if (text.isEmpty())
        return {};
    // A scheme of two or more letters: "C:\..." is a drive, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch())
        return QUrl(text);
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + text);
    // Backslashes become slashes before the relative-path test, so Windows-style relative paths
    // are resolved against the working folder too.
    QString path = QString(text).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(path) && !workingFolder.isEmpty())
        path = QDir(workingFolder).filePath(path);
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

bool openDocument(const QString &document, const QString &workingFolder)
{
    const QUrl url = documentUrl(document, workingFolder);
    return url.isValid() && !url.isEmpty() && host().openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.trimmed().isEmpty())
        return false;
    // The trimmed name is what the host receives.
    return host().startProgram(program.trimmed(), arguments, workingFolder);
}

bool shellOpen(const QString &target, const QString &parameters, const QString &workingFolder)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return false;
    // The current folder is used only to resolve the name; a program is started in workingFolder
    // exactly as given, even when it is empty.
    const QString folder = workingFolder.isEmpty() ? QDir::currentPath() : workingFolder;
    const QUrl url = documentUrl(text, folder);
    QString program;
    // An existing executable file starts as a program. A bare name with no slash or backslash that
    // is not a file here is looked up on the search path. Any other case goes on to be opened as a
    // URL.
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        if (file.isFile() && file.isExecutable())
            program = file.absoluteFilePath();
        else if (!file.exists() && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\')))
            program = QStandardPaths::findExecutable(text);
    }
    if (!program.isEmpty())
        return host().startProgram(program, QProcess::splitCommand(parameters), workingFolder);
    // Reached also when the search path had no match; the parameters are then dropped.
    return url.isValid() && !url.isEmpty() && host().openUrl(url);
}

bool shutDown() { return host().powerOff(); }

void keepScreenSaverOff(QWidget *window, const QString &reason)
{
    // The object name marks the guard among the window's direct children, so a later call for the
    // same window adds nothing and keeps the first reason.
    if (!window->findChild<QObject *>(QStringLiteral("shopScreenSaverGuard"), Qt::FindDirectChildrenOnly)) {
        auto *guard = new ScreenSaverGuard(window, reason);
        guard->setObjectName(QStringLiteral("shopScreenSaverGuard"));
    }
}

void lockSystemKeys(QWidget *window)
{
    // Same rule as keepScreenSaverOff: one KeyLock per window, found by its object name.
    if (!window->findChild<QObject *>(QStringLiteral("shopKeyLock"), Qt::FindDirectChildrenOnly)) {
        auto *lock = new KeyLock(window);
        lock->setObjectName(QStringLiteral("shopKeyLock"));
    }
}

void centreWindow(QWidget *window)
{
    // Uses the window's screen, else the primary screen; with neither, the window stays where it
    // is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar. A 400x300 frame on an available area from 0,0 of 1920x1040
    // has its centre put at 959,519, so its top-left goes to 760,370.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void coverScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Uses the whole screen geometry, panels included, unlike centreWindow's available area.
    if (screen)
        window->setGeometry(screen->geometry());
}

SingleInstance::SingleInstance(const QString &programName, const QString &folder)
{
    QString dir = folder;
    // The lock folder is the given one, else the user's runtime folder, else the temporary folder.
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    path_ = QDir(dir).filePath(programName + QStringLiteral(".lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // A running copy holds its lock however long it runs; only a dead copy's lock is taken over.
    lock_->setStaleLockTime(0);
}

// Defined here, where QLockFile is complete; destroying the lock file unlocks a held lock.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    // Once the lock is held, acquire does not try again. tryLock(0) returns at once instead of
    // waiting for another copy to let go.
    if (!held_)
        held_ = lock_->tryLock(0);
    return held_;
}

} // namespace shell
