// A settled bill of 20 lines handed to a serial receipt printer at 9600 baud, played by a
// pseudo-terminal: from the call of PrintReceipt to the first and to the last byte at the printer.
// The floor is the receipt's own wire time at the port's speed plus 20 ms.
#include "bench/support/LaidOutShop.h"
#include "bench/support/QuietResponder.h"
#include "cashier/model/ReceiptPrinter.h"
#include "cashier/model/TillOperator.h"
#include "cashier/TillDialogs.h"
#include "cashier/model/TillPrinter.h"
#include "cashier/model/TillSettings.h"
#include "cashier/model/TillSite.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"

#include <QDialog>
#include <QFile>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Baud = 9600;
constexpr int Lines = 20;

// A failure would open a message box: the benchmark stops instead.
using Refuser = QuietResponder;

// The printer: the master side of a pseudo-terminal, read by a thread that notes when the first
// and the last expected byte arrive.
class Printer {
public:
    // Opens a pseudo-terminal, grants and unlocks its master, then opens the slave and sets it raw
    // so no line discipline alters the bytes and their count. Failing to get the master aborts the
    // process. The reader thread starts last, once both descriptors exist.
    Printer()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            std::abort();
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio {};
        tcgetattr(slave_, &tio);
        cfmakeraw(&tio);
        tcsetattr(slave_, TCSANOW, &tio);
        reader_ = std::thread([this] { read(); });
    }
    // stop_ is set before the join. The reader's poll wakes every 20 ms, so the join returns
    // within about that. The descriptors close only after the thread has ended, so read never
    // touches a closed one.
    ~Printer()
    {
        stop_ = true;
        reader_.join();
        ::close(slave_);
        ::close(master_);
    }
    QString slavePath() const { return slavePath_; }

    // Call this before each print. Bytes that arrive before the reset would be counted against the
    // previous receipt and leave first_ stale.
    void expect(qint64 bytes)
    {
        std::lock_guard<std::mutex> g(m_);
        expected_ = bytes;
        received_ = 0;
        first_ = last_ = {};
    }
    // Waits for the expected bytes; false when they do not all come within a second.
    bool wait(Clock::time_point &first, Clock::time_point &last)
    {
        std::unique_lock<std::mutex> g(m_);
        // The predicate is checked under the mutex, so a notify that fires before this wait starts
        // is not lost.
        if (!cv_.wait_for(g, std::chrono::seconds(1), [&] { return received_ >= expected_; }))
            return false;
        first = first_;
        last = last_;
        return true;
    }

private:
    // Runs on the reader thread. Each time is taken before the lock, so waiting for the mutex does
    // not delay the stamp. Bytes past the expected count are still added to received_.
    void read()
    {
        char buffer[4096];
        while (!stop_) {
            pollfd p {master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            const Clock::time_point now = Clock::now();
            std::lock_guard<std::mutex> g(m_);
            // A count of zero marks the first chunk since expect, so first_ holds the arrival of
            // the receipt's first byte.
            if (received_ == 0)
                first_ = now;
            received_ += n;
            if (received_ >= expected_) {
                last_ = now;
                cv_.notify_all();
            }
        }
    }

    int master_ = -1;
    int slave_ = -1; // held open and raw, as a printer's line stays
    QString slavePath_;
    std::thread reader_;
    // Atomic because the main thread writes it and the reader reads it without the mutex.
    std::atomic<bool> stop_ {false};
    std::mutex m_;
    std::condition_variable cv_;
    qint64 expected_ = 0;
    qint64 received_ = 0;
    Clock::time_point first_, last_;
};

void ReceiptToSerialPrinter(benchmark::State &state)
{
    const LaidOutShop shop(QStringLiteral("2003-05-20"));
    qputenv("SHOP_PROGRAM_DIR", shop.folders.tills.front().toUtf8());
    {
        db::Database station = db::Database::open(shop.folders.tills.front() + QStringLiteral("/Mis"));
        db::Transaction t(station);
        for (int i = 1; i <= Lines; ++i) {
            const QString code = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            station.execute(QStringLiteral("insert into 商品信息 (编码,品名) values (?,?)"),
                            {code, QStringLiteral("商品名称%1号").arg(i)});
            // Each line is 2 at 12.5, a subtotal of 25, so the 20 lines make 500, matching
            // receipt.Due and Received below.
            station.execute(QStringLiteral("insert into 帐单库 (记帐日期,序号,编码,单价,优惠价,数量,小计,优惠小计,销售类别,结帐) "
                                           "values ('2003-05-20','0001',?,12.5,12.5,2,25,25,'零',1)"),
                            {code});
        }
        t.commit();
    }

    Printer printer;
    // Through the environment, COM1 names the pseudo-terminal's slave for this run.
    qputenv("SHOP_COM1", printer.slavePath().toUtf8());
    using namespace till;
    TillSettings.BusinessDate = QStringLiteral("2003-05-20");
    TillSettings.ReceiptPriceMode = QStringLiteral("2");
    TillSite.Code = QStringLiteral("01");
    TillOperator.Code = QStringLiteral("1001");
    ReceiptPrinter.Port = QStringLiteral("COM1");
    // For example "9600,N,8,1": the same speed the wire time below is computed from.
    ReceiptPrinter.Settings = QStringLiteral("%1,N,8,1").arg(Baud);
    ReceiptPrinter.Handshaking = QStringLiteral("0");
    ReceiptPrinter.Paper = 75;
    Receipt receipt;
    receipt.Due = db::Currency(500);
    receipt.Received = db::Currency(500);
    receipt.PaymentMethod = QStringLiteral("人民币");
    receipt.BillSerial = QStringLiteral("0001");
    receipt.CopyCount = 1;

    // Installed before the probe print, so a failure there is recorded in refuser.failure instead
    // of opening a message box.
    Refuser refuser;
    ui::Responder *previous = ui::setResponder(&refuser);
    // The receipt's size, from a first print.
    const QByteArray probeFile = QFile::encodeName(shop.dir.filePath(QStringLiteral("size.prn")));
    qputenv("SHOP_PRN", probeFile);
    ReceiptPrinter.Port = QStringLiteral("PRN");
    // With the port on PRN and SHOP_PRN naming a file, the print goes to that file. Its size
    // becomes the byte count the printer expects on each run. The port is set back to COM1 right
    // after.
    TillPrinter::instance().PrintReceipt(receipt, tellerFor(nullptr));
    ReceiptPrinter.Port = QStringLiteral("COM1");
    const qint64 bytes = QFile(shop.dir.filePath(QStringLiteral("size.prn"))).size();
    // For example, a 1 200-byte receipt gives 1 200 × 10 × 1000 / 9600 = 1 250 ms.
    const double wireMs = double(bytes) * 10.0 * 1000.0 / Baud; // start, 8 data and stop bit a byte

    double firstSum = 0, lastSum = 0;
    for (auto _ : state) {
        // Reset before the clock starts and before the print, so the first byte's time is measured
        // from this call.
        printer.expect(bytes);
        const Clock::time_point start = Clock::now();
        TillPrinter::instance().PrintReceipt(receipt, tellerFor(nullptr));
        Clock::time_point first, last;
        // The refuser is checked first, so a refused print stops at once instead of waiting out
        // the printer's second.
        if (!refuser.failure.isEmpty() || !printer.wait(first, last)) {
            state.SkipWithError(refuser.failure.isEmpty() ? "the printer did not get the receipt"
                                                          : refuser.failure.toUtf8().constData());
            break;
        }
        const double lastMs = std::chrono::duration<double, std::milli>(last - start).count();
        firstSum += std::chrono::duration<double, std::milli>(first - start).count();
        lastSum += lastMs;
        // The manual time is the last byte's arrival. The first byte appears only in the counters.
        state.SetIterationTime(lastMs / 1000.0);
    }
    ui::setResponder(previous);
    const double n = double(state.iterations());
    // The counters are means over the iterations, not medians. The guard keeps a zero count from
    // dividing.
    if (n > 0) {
        state.counters["bytes"] = double(bytes);
        state.counters["first byte ms"] = firstSum / n;
        state.counters["last byte ms"] = lastSum / n;
        state.counters["floor ms (wire + 20)"] = wireMs + 20.0;
        // A ratio of 1 means the last byte arrived exactly at wire time plus 20 ms.
        state.counters["ratio last/floor"] = (lastSum / n) / (wireMs + 20.0);
    }
}

} // namespace

// Fifty prints, timed by the last byte's arrival rather than the loop's own clock.
BENCHMARK(ReceiptToSerialPrinter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
