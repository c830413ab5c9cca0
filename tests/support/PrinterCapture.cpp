/*
 * Creates an empty file in a temporary folder and, through ScopedEnv, points SHOP_PRN (and any
 * SHOP_COMn bound later) at it. The test reads back what was printed, either raw or as GBK lines.
 * The members are destroyed in reverse order, so every variable is restored before the temporary
 * folder is removed.
 */
#include "tests/support/PrinterCapture.h"

#include "platform/text/Gbk.h"

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace testing_support {

PrinterCapture::PrinterCapture()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    path_ = dir_.filePath(QStringLiteral("printer.out"));
    // The file is created empty before SHOP_PRN names it, so the path is never named while the
    // file is missing.
    clear();
    prnEnv_ = std::make_unique<ScopedEnv>("SHOP_PRN", path_);
}

void PrinterCapture::bindCom(int port)
{
    // Each port keeps its own ScopedEnv in the vector and lives as long as the capture: bindCom(2)
    // sets SHOP_COM2 to the same file.
    comEnvs_.push_back(std::make_unique<ScopedEnv>(("SHOP_COM" + QByteArray::number(port)).constData(), path_));
}

QByteArray PrinterCapture::bytes() const
{
    QFile file(path_);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList PrinterCapture::lines() const
{
    QStringList result = text::fromGbk(bytes()).split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b" and "", and the empty last piece is dropped. With "a\r\nb"
    // the "b" is kept.
    if (!result.isEmpty() && result.back().isEmpty())
        result.removeLast();
    return result;
}

void PrinterCapture::clear()
{
    QFile file(path_);
    // Opening with Truncate empties the file, or creates it if it is missing; the file closes
    // again when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot create the printer capture file");
}

} // namespace testing_support
