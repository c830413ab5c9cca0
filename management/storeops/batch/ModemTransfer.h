// A shop-day over the modem line without the windows: the sender's day made into lines before a
// byte goes out, the receiver's reading of the lines that come in, and the modem's own words on
// the line. Batch work over db::Database; the forms own the port and show what these report.
#pragma once

#include "management/storeops/batch/ModemRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace storeops::modem {

// How long the forms wait for a modem's answer, in milliseconds. A test of a silent modem sets
// them short.
struct Waits {
    int settingsTest = 10000; // the modem settings' "AT" test
    int senderTest = 1000;    // the sender's "AT" test
    int receiverTest = 10000; // the receiver's "AT" test
    int acknowledgement = 30000; // the sender's wait for the "OK" of one line
};
Waits &waits();

// The modem's port as the modem settings saved it in 系统参数信息, and the head office's number.
struct PortSettings {
    int port = 1;         // COM
    QString settings;     // COMCSCS
    QString handshaking;  // COMTXXY
    QString phone;        // COMTEL
};
PortSettings portSettings(db::Database &mis);

// The modem's words, each only as a whole line: a record that holds "RING" or "DATA" is data.
enum class Word { None, Ok, Error, Ring, Connect, Busy, NoDialtone, NoCarrier, Ata };
Word wordOf(const QString &line);

// Cuts what a port delivers into lines ended by CR; an LF after it (a modem's CR LF) and empty
// lines are dropped. Lines are decoded from GBK. A line is kept up to MaxLineBytes: the rest of a
// longer one is dropped as it comes, so a peer that sends no CR cannot grow the buffer, and each
// read looks at its own bytes only.
class LineSplitter {
public:
    // Far more than the longest record (196 bytes) or modem word.
    static constexpr qsizetype MaxLineBytes = 1024;
    struct Line {
        QString text;         // a longer line: its first MaxLineBytes bytes
        bool tooLong = false; // the line was longer than MaxLineBytes
    };
    std::vector<Line> feedLines(const QByteArray &bytes);
    // The texts of feedLines.
    QStringList feed(const QByteArray &bytes);
    // What has come since the last complete line.
    QString pending() const;
    void clear()
    {
        buffer_.clear();
        tooLong_ = false;
    }

private:
    void append(const char *bytes, qsizetype n);

    QByteArray buffer_;
    bool tooLong_ = false;
};

// The day's lines in the order they go: each section's name, its records, and the end line.
struct DayLines {
    QStringList lines;
    // Where the records of each section start in `lines` (for the status "[i/n]").
    std::vector<std::pair<Section, int>> counts;
};

struct DayRefusal {
    enum class Kind { Incomplete, Unsendable };
    Kind kind = Kind::Incomplete;
    QString table; // the first empty table, or the table of the row that cannot travel
    QString row;   // Unsendable: the row's key ("0001 2003-05-19 01 0007")
    QString field; // Unsendable: the field, and why
    QString reason;
};

// The branch's shop-day as lines, or why it cannot be sent: a table of the day without rows, or a
// row whose record cannot carry one of its values. Nothing is sent before this has read the whole
// day, so a refused day sends nothing. The income section carries the day's first row only.
struct PreparedDay {
    std::optional<DayLines> day;
    std::optional<DayRefusal> refusal;
};
PreparedDay prepareDay(db::Database &mis, const QString &branch, const QString &date);

// The most records one call may stage before its day goes in. A busy branch's day is a few
// thousand bills of a few lines each, some 20 000 records; at 9600 baud, with an "OK" awaited for
// every line, a call moves under ten records a second, so 50 000 records hold the line for well
// over an hour. A staged record takes about 1.5 KB: the bound keeps a call's records under some
// 80 MB, where a peer that sends without end would take all the memory there is.
constexpr std::size_t MaxCallRecords = 50000;

// The head office's side of a call. Lines are answered "OK" as they are taken; the records of a
// call are only staged, and at "发送完成" they replace the call's shop-day in one transaction, so a
// call that breaks off leaves the day as it was. Only a branch listed in 分店信息 other than the
// head office's own is taken, and only records of the call's first shop-day. A record that cannot
// be read (a line too long, an amount beyond the range of a currency value), a record past
// `maxRecords` or a database that refuses answers "ERROR" and refuses the rest of the call, whose
// staged records go at once; nothing is thrown to the port's reader.
class Receiver {
public:
    Receiver(db::Database &mis, QString ownBranch, std::size_t maxRecords = MaxCallRecords);

    struct Reaction {
        QByteArray reply;    // to write to the port, or empty
        QString status;      // for the status line, or empty
    };
    std::vector<Reaction> feed(const QByteArray &bytes);
    // The line dropped (carrier lost): what the call brought is dropped.
    void hangUp();

    // The shop-day replaced by the last complete call.
    QString lastBranch() const { return lastBranch_; }
    QString lastDate() const { return lastDate_; }

private:
    Reaction line(const QString &text);
    Reaction record(const QString &text);
    Reaction finish();
    // Refuses the rest of the call with this status.
    Reaction refuse(const QString &status);
    void startCall();

    db::Database &mis_;
    QString own_;
    std::size_t maxRecords_;
    LineSplitter lines_;
    std::optional<Section> section_;
    QString branch_, date_; // the call's shop-day, from its first record
    QString refusal_;       // the status of a refused call; empty while it is taken
    std::vector<std::pair<Section, std::vector<db::Value>>> staged_;
    QString lastBranch_, lastDate_;
};

} // namespace storeops::modem
