/*
 * Stands in for a serial device with a pseudo-terminal pair. It opens the master, grants and
 * unlocks the slave, then opens the slave in raw mode and keeps both descriptors open. The test
 * writes the device's bytes to the master and reads back from the master what the code wrote to
 * the slave. bindCom points SHOP_COMn at the slave's path. The destructor restores that variable
 * before closing the descriptors.
 */
#include "tests/support/PtyPair.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace testing_support {

PtyPair::PtyPair()
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal, and O_CLOEXEC
    // keeps started children from inheriting the descriptor.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave can be opened only after grantpt and unlockpt have both succeeded on the master.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    const char *name = ptsname(master_);
    if (!name)
        throw std::runtime_error("no pseudo-terminal slave name");
    slavePath_ = QFile::decodeName(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        throw std::runtime_error("cannot open the pseudo-terminal slave");
    // Raw from the start, so bytes sent before the code opens the port arrive unchanged (no CR to LF).
    termios tio {};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
}

PtyPair::~PtyPair()
{
    // The variable is restored first, so SHOP_COMn never names a device that is already closed.
    comEnv_.reset();
    hangUp();
}

void PtyPair::hangUp()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Setting both to -1 makes a second call do nothing, so the destructor may follow an explicit
    // hangUp.
    slave_ = master_ = -1;
}

void PtyPair::bindCom(int port)
{
    // The old binding is restored before the new one reads the previous value. Built first, the
    // new ScopedEnv would take this pair's path as the value to restore. Destroyed after it, the
    // old one would then overwrite the new setting.
    comEnv_.reset();
    comEnv_ = std::make_unique<ScopedEnv>(("SHOP_COM" + QByteArray::number(port)).constData(), slavePath_);
}

void PtyPair::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from `done` until all of
        // them are out.
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("cannot write to the pseudo-terminal");
        done += n;
    }
}

QByteArray PtyPair::receive(qsizetype count, int timeoutMs)
{
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (received.size() < count) {
        // The deadline counts from the start of the call: with 5000 ms and 1200 ms gone, poll
        // waits at most 3800 ms.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd p {master_, POLLIN, 0};
        // A timeout, an interruption or an event other than POLLIN sends the loop back to check
        // the clock.
        if (::poll(&p, 1, int(left)) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[4096];
        // Up to 4096 bytes are read at a time, so the result can hold more than `count` bytes.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, n);
    }
    return received;
}

} // namespace testing_support
