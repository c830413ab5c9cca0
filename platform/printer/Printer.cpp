/*
 * Sends bytes to a printer port, which is opened one of three ways: a COM port that is a terminal
 * goes through QSerialPort with line settings, any other device goes through a raw non-blocking
 * descriptor in fd_, and a plain file goes through a QFile opened for append. Only one of fd_ and
 * device_ is in use at a time, and open refuses a port that is already open, so the port must be
 * closed before it is opened again. Each write sends everything or throws, and a printer that
 * stops taking data for WriteStallMs counts as a failure. Text is converted to GBK first.
 */
#include "platform/printer/Printer.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printer {
namespace {

// A serial line (a terminal device) takes line settings; a printer device or a plain file does not.
bool isTerminal(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // The stat check rejects anything that is not a character device before it is opened.
    // O_NONBLOCK keeps the test open from hanging on a line, and O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

} // namespace

QString portPath(const QString &port)
{
    // " prn " and "PRN" match alike. A name that is neither PRN nor a COM name gives an empty
    // path, which open rejects as BadFileName.
    const QString name = port.trimmed().toUpper();
    if (name == QLatin1String("PRN")) {
        const QString configured = qEnvironmentVariable("SHOP_PRN");
        return configured.isEmpty() ? QStringLiteral("/dev/usb/lp0") : configured;
    }
    if (const std::optional<int> n = serial::comPortNumber(name))
        return serial::devicePath(*n);
    return {};
}

Port::Port() = default;

Port::~Port() { close(); }

bool Port::isOpen() const { return fd_ >= 0 || (device_ && device_->isOpen()); }

void Port::open(const QString &port, const QString &settings, const QString &handshaking)
{
    if (isOpen())
        throw Error(errors::FileAlreadyOpen, QStringLiteral("The printer port is already open."));
    const QString path = portPath(port);
    if (path.isEmpty())
        throw Error(errors::BadFileName, QStringLiteral("Bad printer port: %1").arg(port));

    const std::optional<int> com = serial::comPortNumber(port.trimmed());
    // A COM name whose device is not a terminal falls through and is written as a raw device.
    if (com && isTerminal(path)) {
        auto serialPort = std::make_unique<QSerialPort>();
        try {
            serial::openPort(*serialPort, *com, settings.trimmed().isEmpty() ? QStringLiteral("9600,N,8,1") : settings,
                             handshaking);
        } catch (const serial::Error &e) {
            // Serial errors are mapped to the printer's numbers: bad settings give
            // InvalidSettings, an unavailable port gives PermissionDenied, and any other error
            // gives DeviceIoError.
            const int number = e.number() == serial::errors::InvalidPropertyValue ? errors::InvalidSettings
                               : e.number() == serial::errors::HardwareNotAvailable ? errors::PermissionDenied
                                                                                     : errors::DeviceIoError;
            throw Error(number, e.message());
        }
        device_ = std::move(serialPort);
        return;
    }

    // A device must exist already; only a plain file standing in for the printer is created.
    const QFileInfo info(path);
    if (path.startsWith(QLatin1String("/dev/")) || (info.exists() && !info.isFile())) {
        // There is no O_CREAT here, so a device that does not exist fails instead of appearing as
        // a file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            throw Error(err == EACCES || err == EPERM ? errors::PermissionDenied : errors::DeviceIoError,
                        QStringLiteral("Printer port %1 (%2): %3").arg(port, path, QString::fromLocal8Bit(std::strerror(err))));
        }
        fd_ = fd;
        return;
    }
    if (!info.absoluteDir().exists())
        throw Error(errors::PathNotFound, QStringLiteral("Path of the printer file not found: %1").arg(path));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        const int number = file->error() == QFileDevice::PermissionsError ? errors::PermissionDenied
                                                                          : errors::DeviceIoError;
        throw Error(number, QStringLiteral("Printer port %1 (%2): %3").arg(port, path, file->errorString()));
    }
    device_ = std::move(file);
}

void Port::writeToDevice(const QByteArray &bytes)
{
    qsizetype done = 0;
    // A partial write advances done, and EINTR retries. EAGAIN, or a write of 0 bytes, waits for
    // POLLOUT for up to WriteStallMs. A timeout, or an error or hangup on the descriptor, throws,
    // and bytes already written stay sent.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw Error(errors::DeviceIoError,
                        QStringLiteral("Printer output error: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        pollfd p {fd_, POLLOUT, 0};
        int ready = 0;
        do
            ready = ::poll(&p, 1, WriteStallMs);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            throw Error(errors::DeviceIoError, QStringLiteral("Printer output error: the printer takes no data"));
    }
}

void Port::write(const QByteArray &bytes)
{
    if (!isOpen())
        throw Error(errors::BadFileName, QStringLiteral("The printer port is not open."));
    if (fd_ >= 0) {
        writeToDevice(bytes);
        return;
    }
    if (device_->write(bytes) != bytes.size())
        throw Error(errors::DeviceIoError, QStringLiteral("Printer output error: %1").arg(device_->errorString()));
    // A file only needs its buffer flushed. A serial port is drained until its queue is empty,
    // with each wait bounded by WriteStallMs.
    if (auto *file = qobject_cast<QFile *>(device_.get())) {
        if (!file->flush())
            throw Error(errors::DeviceIoError, QStringLiteral("Printer output error: %1").arg(file->errorString()));
        return;
    }
    while (device_->bytesToWrite() > 0) {
        if (!device_->waitForBytesWritten(WriteStallMs))
            throw Error(errors::DeviceIoError, QStringLiteral("Printer output error: %1").arg(device_->errorString()));
    }
}

void Port::writeText(const QString &text) { write(text::toGbk(text)); }

void Port::writeLine(const QString &text) { write(text::toGbk(text) + "\r\n"); }

void Port::close()
{
    // This closes whichever kind is open and does nothing when neither is, so the destructor can
    // always call it.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (device_)
        device_->close();
    device_.reset();
}

} // namespace printer
