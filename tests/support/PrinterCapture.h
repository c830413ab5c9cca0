// A plain file standing in for the receipt printer: SHOP_PRN (and optionally a serial port
// SHOP_COMn) point at it for the object's lifetime; bytes() reads what has been printed.
#pragma once

#include "tests/support/ScopedEnv.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testing_support {

class PrinterCapture {
public:
    PrinterCapture();

    QString path() const { return path_; }
    // Also capture what is printed through serial port n ("COMn").
    void bindCom(int port);
    // Everything printed so far, as raw bytes (GBK text and control codes).
    QByteArray bytes() const;
    // The printed lines decoded from GBK, split at CR LF (a last line without CR LF included).
    QStringList lines() const;
    void clear();

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<ScopedEnv> prnEnv_;
    std::vector<std::unique_ptr<ScopedEnv>> comEnvs_;
};

} // namespace testing_support
