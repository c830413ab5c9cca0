/*
 * Simulates one modem or two joined modems over pseudo-terminal pairs, with one thread per side
 * running serve. Each thread reads the program's bytes and, holding m_, either parses them as AT
 * commands one CR-ended line at a time or, once connected, forwards them to the other side.
 * command decides when a side enters data mode; across forwards bytes and counts lines until
 * dropAfter's count drops the line; the destructor sets stop_ and joins the threads.
 */
#include "tests/management/storeops/ModemLine.h"

ModemLine::ModemLine(int com, Words words) : joined_(false), words_(std::move(words))
{
    pty_[0] = std::make_unique<testing_support::PtyPair>();
    pty_[0]->bindCom(com);
    // Only side 0 exists here; pty_[1] stays null, which is why drop and the ATA branch check
    // pty_[s] before speaking.
    threads_[0] = std::thread([this] { serve(0); });
}

ModemLine::ModemLine(int comA, int comB) : joined_(true)
{
    for (int side : {0, 1}) {
        pty_[side] = std::make_unique<testing_support::PtyPair>();
        pty_[side]->bindCom(side == 0 ? comA : comB);
    }
    for (int side : {0, 1})
        threads_[side] = std::thread([this, side] { serve(side); });
}

ModemLine::~ModemLine()
{
    // serve tests stop_ on each pass of its loop, so each join waits only for that thread's
    // current receive to return.
    stop_ = true;
    for (std::thread &t : threads_)
        if (t.joinable())
            t.join();
}

void ModemLine::ring()
{
    std::lock_guard<std::mutex> g(m_);
    ringing_[0] = true;
    say(0, "RING");
}

void ModemLine::dropAfter(int lines)
{
    std::lock_guard<std::mutex> g(m_);
    dropAfter_ = lines;
}

QByteArray ModemLine::heard(int side) const
{
    std::lock_guard<std::mutex> g(m_);
    return heard_[side];
}

void ModemLine::say(int side, const QByteArray &words) { pty_[side]->send("\r\n" + words + "\r\n"); }

void ModemLine::drop()
{
    for (int side : {0, 1}) {
        if (pty_[side] && data_[side])
            say(side, "NO CARRIER");
        data_[side] = false;
        pending_[side].clear();
    }
}

void ModemLine::across(int side, const QByteArray &bytes)
{
    if (!joined_ || bytes.isEmpty())
        return;
    for (char c : bytes) {
        pty_[1 - side]->send(QByteArray(1, c));
        // Lines are counted in both directions over the object's whole life. The default
        // dropAfter_ of -1 never matches, because the count starts at 1. Bytes after the dropping
        // CR are discarded.
        if (c == '\r' && ++linesAcross_ == dropAfter_) {
            drop();
            return;
        }
    }
}

void ModemLine::command(int side, const QByteArray &text)
{
    const QByteArray c = text.trimmed().toUpper();
    if (c == "AT" || c == "ATH0" || c == "+++ATH0") {
        if (words_.answersAt || joined_)
            say(side, "OK");
    } else if (c.startsWith("ATD")) {
        if (joined_) {
            ringing_[1 - side] = true;
            say(1 - side, "RING");
        } else if (!words_.onDial.isEmpty()) {
            say(side, words_.onDial);
            // Only a scripted answer starting with CONNECT puts the lone modem in data mode; BUSY
            // or NO CARRIER leave it taking commands.
            data_[side] = words_.onDial.startsWith("CONNECT");
        }
    } else if (c == "ATA") {
        if (ringing_[side]) {
            ringing_[side] = false;
            for (int s : {0, 1})
                if (pty_[s]) {
                    say(s, "CONNECT 9600");
                    data_[s] = true;
                }
        }
    }
}

void ModemLine::serve(int side)
{
    while (!stop_) {
        // The read happens before the lock is taken, so ring, dropAfter and heard on the test's
        // thread are not blocked while a side waits for bytes.
        const QByteArray bytes = pty_[side]->receive(1, 20);
        if (bytes.isEmpty())
            continue;
        std::lock_guard<std::mutex> g(m_);
        heard_[side] += bytes;
        QByteArray &pending = pending_[side];
        pending += bytes;
        if (data_[side]) {
            // "+++" ends the call; anything before it goes across. A "+" at the end may begin it.
            const qsizetype escape = pending.indexOf("+++");
            if (escape >= 0) {
                across(side, pending.left(escape));
                pending.remove(0, escape + 3);
                for (int s : {0, 1})
                    if (s != side && pty_[s] && data_[s])
                        say(s, "NO CARRIER");
                data_[0] = data_[1] = false; // the rest ("ATH0\r") is a command
            } else {
                // Holds back at most two trailing '+', so an escape split across reads is still
                // found: "AB++" sends "AB" and keeps "++".
                qsizetype keep = 0;
                while (keep < 2 && keep < pending.size() && pending.at(pending.size() - 1 - keep) == '+')
                    ++keep;
                across(side, pending.left(pending.size() - keep));
                pending.remove(0, pending.size() - keep);
                continue;
            }
        }
        qsizetype cr;
        // Once ATA or a CONNECT dial sets data_, this loop stops. Bytes still pending then go
        // across together with the next read.
        while (!data_[side] && (cr = pending.indexOf('\r')) >= 0) {
            const QByteArray line = pending.left(cr);
            pending.remove(0, cr + 1);
            command(side, line);
        }
    }
}
