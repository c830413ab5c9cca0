// Telephone modems on pseudo-terminal pairs, each played by a thread: one modem whose answers are
// scripted (OK or silence to "AT", the words after a dial), or two modems joined by one line, where
// a dial rings the other end, "ATA" connects both and then every byte goes across until one side
// hangs up ("+++ATH0") or the line drops.
#pragma once

#include "tests/support/PtyPair.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class ModemLine {
public:
    struct Words {
        bool answersAt = true; // "AT" gets "OK"; false: the modem is silent
        QByteArray onDial;     // the modem's answer to a dial ("BUSY", "NO CARRIER", "CONNECT 9600")
    };
    // One modem, on COM `com`.
    explicit ModemLine(int com, Words words);
    // Two modems on one line: dials from either ring the other.
    ModemLine(int comA, int comB);
    ~ModemLine();
    ModemLine(const ModemLine &) = delete;
    ModemLine &operator=(const ModemLine &) = delete;

    // The modem on side 0 tells of an incoming call.
    void ring();
    // The line drops (both ends hear "NO CARRIER") once this many lines have gone across.
    void dropAfter(int lines);
    // Everything the program wrote to the modem of that side.
    QByteArray heard(int side) const;

private:
    void serve(int side);
    void command(int side, const QByteArray &text);
    void say(int side, const QByteArray &words);
    void across(int side, const QByteArray &bytes);
    void drop();

    bool joined_;
    Words words_;
    std::unique_ptr<testing_support::PtyPair> pty_[2];
    mutable std::mutex m_;
    QByteArray heard_[2], pending_[2];
    bool data_[2] = {false, false};
    bool ringing_[2] = {false, false};
    int linesAcross_ = 0;
    int dropAfter_ = -1;
    std::atomic<bool> stop_{false};
    std::thread threads_[2];
};
