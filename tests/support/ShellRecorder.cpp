/*
 * Stands in for the shell host while it lives, recording each request and answering openUrl,
 * startProgram and powerOff with succeeds_. The constructor saves the host it replaces, and the
 * destructor puts that one back, so nested recorders unwind in order.
 */
#include "tests/support/ShellRecorder.h"

namespace testing_support {

ShellRecorder::ShellRecorder() { previous_ = shell::setHost(this); }

ShellRecorder::~ShellRecorder() { shell::setHost(previous_); }

bool ShellRecorder::openUrl(const QUrl &url)
{
    opened_.push_back(url);
    return succeeds_;
}

bool ShellRecorder::startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    started_.push_back({program, arguments, workingFolder});
    return succeeds_;
}

bool ShellRecorder::powerOff()
{
    ++powerOffs_;
    return succeeds_;
}

quint32 ShellRecorder::inhibitScreenSaver(const QString &reason)
{
    inhibitReasons_.push_back(reason);
    // Cookies count up from 1, so 0 is never handed out. Releasing a cookie that is unknown or
    // already released does nothing.
    const quint32 cookie = nextCookie_++;
    inhibitions_.insert(cookie);
    return cookie;
}

void ShellRecorder::releaseScreenSaver(quint32 cookie) { inhibitions_.erase(cookie); }

} // namespace testing_support
