// A shell::Host for tests: records every document opened, program started, shut-down asked and
// screen-saver inhibition, and answers each with success unless told otherwise.
#pragma once

#include "platform/shell/Shell.h"

#include <set>
#include <vector>

namespace testing_support {

class ShellRecorder final : public shell::Host {
public:
    // Installs itself for its lifetime.
    ShellRecorder();
    ~ShellRecorder() override;

    struct Started {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    // What the next requests answer (true by default).
    void setSucceeds(bool succeeds) { succeeds_ = succeeds; }

    const std::vector<QUrl> &opened() const { return opened_; }
    const std::vector<Started> &started() const { return started_; }
    int powerOffs() const { return powerOffs_; }
    // True while some window keeps the screen saver off.
    bool screenSaverInhibited() const { return !inhibitions_.empty(); }
    const std::vector<QString> &inhibitReasons() const { return inhibitReasons_; }

    bool openUrl(const QUrl &url) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    bool powerOff() override;
    quint32 inhibitScreenSaver(const QString &reason) override;
    void releaseScreenSaver(quint32 cookie) override;

private:
    shell::Host *previous_ = nullptr;
    bool succeeds_ = true;
    std::vector<QUrl> opened_;
    std::vector<Started> started_;
    int powerOffs_ = 0;
    std::set<quint32> inhibitions_;
    std::vector<QString> inhibitReasons_;
    quint32 nextCookie_ = 1;
};

} // namespace testing_support
