/*
 * Answers modem calls at the head office. testAndListen reopens the port, checks that the modem
 * answers, and then sets listening_. While listening_ is set, onComm hands every chunk of incoming
 * bytes to the Receiver and writes back its replies. A line event that ends the line clears
 * listening_, and both that event and a lost carrier make the Receiver hang up. receiver_ exists
 * only when the database opened.
 */
#include "management/storeops/Remotjs.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Checks.h"
#include "management/forms/Widgets.h"
#include "management/storeops/batch/ModemPort.h"
#include "management/storeops/batch/ModemTransfer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QVBoxLayout>

using forms::named;
using namespace storeops::modem;

Remotjs::Remotjs(QWidget *parent) : QDialog(parent), status_(named<QLineEdit>(QStringLiteral("Status"))), comm1_(new QSerialPort(this)),
      line_(new serial::LineWatcher(*comm1_))
{
    setObjectName(QStringLiteral("Remotjs"));
    setWindowTitle(QStringLiteral("远程数据接收"));
    comm1_->setObjectName(QStringLiteral("Comm1"));
    status_->setReadOnly(true);
    auto *command4 = named<QPushButton>(QStringLiteral("Command4"), QStringLiteral("Modem测试/接收(&T)"));
    auto *command2 = named<QPushButton>(QStringLiteral("Command2"), QStringLiteral("退出(&X)"));
    for (QPushButton *b : {command4, command2})
        b->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("状态")));
    row->addWidget(status_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(forms::buttonRow({command4, command2}));

    branch_ = AppInfo.BranchCode;
    try {
        mis_ = openMis();
        // If the database fails to open, receiver_ stays null and the test button returns without
        // doing anything.
        receiver_ = std::make_unique<Receiver>(mis_, branch_);
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
    connect(comm1_, &QSerialPort::readyRead, this, &Remotjs::onComm);
    connect(comm1_, &QSerialPort::errorOccurred, this, &Remotjs::onPortError);
    connect(line_, &serial::LineWatcher::lineEvent, this, &Remotjs::onLineEvent);
    connect(command4, &QPushButton::clicked, this, &Remotjs::testAndListen);
    connect(command2, &QPushButton::clicked, this, &Remotjs::reject);
}

Remotjs::~Remotjs()
{
    if (comm1_->isOpen())
        comm1_->close();
}

void Remotjs::testAndListen()
{
    // Listening stops and the port closes first, so a repeated press always starts again from a
    // closed port.
    listening_ = false;
    if (comm1_->isOpen())
        comm1_->close();
    // listening_ can only become true past this point, so onComm never reaches a null receiver_.
    if (!receiver_)
        return;
    PortSettings port;
    try {
        port = portSettings(mis_);
    } catch (const db::Error &e) {
        status_->setText(QStringLiteral("错误") + e.detail());
        return;
    }
    if (const std::optional<PortRefusal> refusal = openPort(*comm1_, port)) {
        switch (refusal->kind) {
        case PortRefusal::Kind::Missing:
            status_->setText(QStringLiteral("错误:为 Modem 指定的端口不存在,不能接收信息！"));
            break;
        case PortRefusal::Kind::InUse:
            status_->setText(QStringLiteral("错误:为 Modem 指定的端口正在使用,不能接收信息！"));
            break;
        case PortRefusal::Kind::Other:
            status_->setText(QStringLiteral("错误[%1][%2]").arg(refusal->number).arg(refusal->message));
            break;
        }
        return;
    }
    line_->start();
    // The test reads the port itself, without handling the window's events.
    const bool ready = answersAt(*comm1_, waits().receiverTest, WhileWaiting::Block);
    status_->setText(ready ? QStringLiteral("Modem已准备好，可以正常接收！")
                                         : QStringLiteral("Modem未准备好，不能正常接收信息！"));
    // Listening begins from a receiver that holds nothing from any earlier call.
    receiver_->hangUp();
    listening_ = true; // the port stays open and the form answers calls
}

void Remotjs::onComm()
{
    if (!listening_)
        return;
    // All bytes currently available are passed in as one chunk, and the receiver may answer with
    // several reactions.
    for (const Receiver::Reaction &r : receiver_->feed(comm1_->readAll())) {
        // A reaction may carry a reply to write back, a status text, both or neither; the empty
        // parts are skipped.
        if (!r.reply.isEmpty())
            comm1_->write(r.reply);
        if (!r.status.isEmpty())
            status_->setText(r.status);
    }
}

void Remotjs::onPortError()
{
    // Only a non-empty description replaces the status line.
    const QString text = portErrorText(*comm1_);
    if (!text.isEmpty())
        status_->setText(text);
}

void Remotjs::onLineEvent(serial::LineEvent event)
{
    // The event text is worded from the receiver's end of the line, and events without a text
    // leave the status as it was.
    const QString text = lineEventText(event, End::Receiver);
    if (!text.isEmpty())
        status_->setText(text);
    if (serial::endsLine(event))
        listening_ = false; // the port is closed: the test opens it again
    // The call is gone: what it brought so far is let go.
    if ((event == serial::LineEvent::CarrierLost || serial::endsLine(event)) && receiver_)
        receiver_->hangUp();
}
