// A pseudo-terminal pair standing in for a serial device: the code under test opens the slave side
// through the serial layer (SHOP_COMn points at it), the test plays the device on the master side.
#pragma once

#include "tests/support/ScopedEnv.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace testing_support {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // The slave's device path (/dev/pts/N).
    QString slavePath() const { return slavePath_; }
    // Points SHOP_COMn at the slave until the pair is destroyed (or bound again).
    void bindCom(int port);
    // What the device sends: the code under test reads these bytes from the slave.
    void send(const QByteArray &bytes);
    // What the code under test has written to the slave, waiting until at least `count` bytes have
    // arrived or the time is up; returns what there is.
    QByteArray receive(qsizetype count, int timeoutMs = 5000);
    // The device goes away (a modem switched off, a cable pulled): the master side closes and the
    // slave hangs up. Nothing can be sent or received after it.
    void hangUp();

private:
    int master_ = -1;
    int slave_ = -1; // held open, raw, so the line settings stay and the master never sees a hang-up
    QString slavePath_;
    std::unique_ptr<ScopedEnv> comEnv_;
};

} // namespace testing_support
