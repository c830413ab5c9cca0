// The barcode reader of a back-office form: the serial reader that BarcodeDevice names, or a
// keyboard-wedge reader typing into the form; each complete scan is handed on without its line end.
#pragma once

#include <QObject>
#include <QString>

namespace serial {
class BarcodeReader;
}
class QWidget;

class BarcodeInput : public QObject {
    Q_OBJECT
public:
    explicit BarcodeInput(QWidget *form);

    // Opens the reader of BarcodeDevice when its port is a serial port. A port that cannot be
    // opened is told once (the form works on without the reader); any other port text means no
    // serial reader. The port closes with the form.
    void prepare();
    bool serialOpen() const;

    // Takes what a keyboard-wedge reader types into the widget (the list while browsing): the
    // characters up to Enter make one scan, and do not reach the widget.
    void listenOn(QWidget *widget);

signals:
    void scanned(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deliver(const QString &text);

    QWidget *form_;
    serial::BarcodeReader *reader_;
    QString typed_;
};
