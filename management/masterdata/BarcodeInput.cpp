/*
 * Gathers barcode scans from two sources, a serial reader's lines and keys typed into watched
 * widgets, and sends each one out as a single scanned signal. Both paths pass through deliver,
 * which strips line ends and drops empty codes, so listeners always get codes in the same form.
 */
#include "management/masterdata/BarcodeInput.h"

#include "management/records/Globals.h"
#include "platform/db/Error.h"
#include "platform/serial/BarcodeReader.h"
#include "platform/serial/Serial.h"
#include "platform/ui/Ui.h"

#include <QKeyEvent>
#include <QWidget>

BarcodeInput::BarcodeInput(QWidget *form) : QObject(form), form_(form), reader_(new serial::BarcodeReader(this))
{
    connect(reader_, &serial::BarcodeReader::scanned, this, &BarcodeInput::deliver);
}

void BarcodeInput::prepare()
{
    try {
        reader_->open(BarcodeDevice.Port, BarcodeDevice.Settings, BarcodeDevice.Handshaking, BarcodeDevice.StripCrLf);
    } catch (const serial::Error &e) {
        ui::message(form_,
                    QStringLiteral("条码阅读器[%1]无法打开，本窗口不使用条码阅读器。\r\n\r\n错误信息").arg(BarcodeDevice.Port)
                        + db::errorDetail(e.number(), e.message()),
                    ui::boxTitle(form_->windowTitle()), ui::Buttons::Ok, ui::Icon::Information);
    }
}

bool BarcodeInput::serialOpen() const { return reader_->isOpen(); }

void BarcodeInput::listenOn(QWidget *widget) { widget->installEventFilter(this); }

bool BarcodeInput::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Losing the focus drops a partial scan, so characters typed before leaving never join the
        // next scan.
        typed_.clear();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // With nothing gathered, Enter passes through, so a plain Enter still works on the widget.
        if (typed_.isEmpty())
            return false;
        const QString scan = typed_;
        typed_.clear();
        deliver(scan);
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    // Printable keys are swallowed into typed_ and never reach the widget; keys typed by hand
    // there are gathered the same way.
    typed_ += text;
    return true;
}

void BarcodeInput::deliver(const QString &text)
{
    // Whatever the reader's line-end setting, a line end is never part of a code.
    QString code = text;
    while (code.endsWith(QLatin1Char('\n')) || code.endsWith(QLatin1Char('\r')))
        code.chop(1);
    // A text made only of line ends sends nothing.
    if (!code.isEmpty())
        emit scanned(code);
}
