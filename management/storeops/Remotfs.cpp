#include "management/storeops/Remotfs.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Checks.h"
#include "management/forms/Dates.h"
#include "management/forms/Widgets.h"
#include "management/storeops/ModemPort.h"
#include "platform/serial/Serial.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTimer>
#include <QVBoxLayout>

using forms::named;
using namespace storeops::modem;

namespace {

const QString Title = QStringLiteral("【远程数据发送】");

QString sendingStatus(Section section, int i, int n)
{
    switch (section) {
    case Section::Headers:
        return QStringLiteral("正在传送帐单信息[%1/%2]").arg(i).arg(n);
    case Section::Lines:
        return QStringLiteral("正在传送帐单明细信息[%1/%2]").arg(i).arg(n);
    case Section::Income:
        return QStringLiteral("正在传送收入信息");
    case Section::Cost:
        break;
    }
    return QStringLiteral("正在传送成本信息[%1/%2]").arg(i).arg(n);
}

} // namespace

Remotfs::Remotfs(QWidget *parent)
    : QDialog(parent), txtDate_(named<QLineEdit>(QStringLiteral("txtDate"))), txtTel_(named<QLineEdit>(QStringLiteral("txtTel"))),
      optT_(named<QRadioButton>(QStringLiteral("T"), QStringLiteral("音频拨号(&T)"))),
      optP_(named<QRadioButton>(QStringLiteral("P"), QStringLiteral("脉冲拨号(&P)"))), status_(named<QLineEdit>(QStringLiteral("Status"))),
      comm1_(new QSerialPort(this)), line_(new serial::LineWatcher(*comm1_))
{
    setObjectName(QStringLiteral("Remotfs"));
    setWindowTitle(QStringLiteral("远程数据发送"));
    comm1_->setObjectName(QStringLiteral("Comm1"));
    const char *const captions[] = {"测试(&E)", "拨号(&D)", "发送(&S)", "挂断(&G)", "退出(&X)"};
    for (int i = 0; i < 5; ++i)
        cmdRemot_[i] = forms::arrayButton(QStringLiteral("cmdRemot"), i, QString::fromUtf8(captions[i]), this);
    status_->setReadOnly(true);
    optT_->setChecked(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("数据日期：")), 0, 0);
    grid->addWidget(txtDate_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("接收电话")), 1, 0);
    grid->addWidget(txtTel_, 1, 1);
    grid->addWidget(optT_, 2, 0);
    grid->addWidget(optP_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("状态")), 3, 0);
    grid->addWidget(status_, 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(forms::buttonRow({cmdRemot_[0], cmdRemot_[1], cmdRemot_[2], cmdRemot_[3], cmdRemot_[4]}));
    showButtons({Test, Exit});

    txtDate_->setText(forms::dateText(QDate::fromString(AppInfo.BusinessDate, QStringLiteral("yyyy-MM-dd")).addDays(-1)));
    branch_ = AppInfo.BranchCode;
    try {
        mis_ = openMis();
        port_ = portSettings(mis_);
    } catch (const db::Error &e) {
        forms::showError(this, e);
    }
    txtTel_->setText(port_.phone);

    helpers::KeyFilter::install(txtDate_, helpers::KeyFilter::Date);
    helpers::SelectAllOnFocus(txtDate_);
    helpers::SelectAllOnFocus(txtTel_);
    connect(txtDate_, &QLineEdit::returnPressed, txtTel_, [this] { txtTel_->setFocus(); });
    connect(txtDate_, &QLineEdit::editingFinished, this, &Remotfs::dateLeft);
    connect(comm1_, &QSerialPort::readyRead, this, &Remotfs::onComm);
    connect(comm1_, &QSerialPort::errorOccurred, this, &Remotfs::onPortError);
    connect(line_, &serial::LineWatcher::lineEvent, this, &Remotfs::onLineEvent);
    connect(cmdRemot_[Test], &QPushButton::clicked, this, &Remotfs::test);
    connect(cmdRemot_[Dial], &QPushButton::clicked, this, &Remotfs::dial);
    connect(cmdRemot_[Send], &QPushButton::clicked, this, &Remotfs::send);
    connect(cmdRemot_[HangUp], &QPushButton::clicked, this, &Remotfs::hangUp);
    connect(cmdRemot_[Exit], &QPushButton::clicked, this, &Remotfs::reject);
}

Remotfs::~Remotfs()
{
    stopWaiting();
    closePort();
}

void Remotfs::reject()
{
    if (!sending_)
        QDialog::reject();
}

void Remotfs::closePort()
{
    if (comm1_->isOpen())
        comm1_->close();
}

void Remotfs::showButtons(std::initializer_list<Button> shown)
{
    for (int i = 0; i < 5; ++i)
        cmdRemot_[i]->setVisible(std::find(shown.begin(), shown.end(), Button(i)) != shown.end());
}

void Remotfs::dateLeft()
{
    if (const std::optional<QDate> d = forms::readDate(txtDate_->text()))
        txtDate_->setText(forms::dateText(*d));
    else
        txtDate_->clear();
}

void Remotfs::stopWaiting()
{
    if (waiting_)
        waiting_->quit();
}

void Remotfs::onComm()
{
    if (testing_ || !comm1_->isOpen())
        return;
    for (const QString &line : lines_.feed(comm1_->readAll())) {
        switch (wordOf(line)) {
        case Word::Ring:
            comm1_->write("ATA\r");
            status_->setText(QStringLiteral("收到振铃"));
            break;
        case Word::Connect:
            status_->setText(QStringLiteral("已建立连接"));
            showButtons({Send, HangUp, Exit});
            break;
        case Word::Busy:
            status_->setText(QStringLiteral("对方线路忙"));
            break;
        case Word::NoDialtone:
            status_->setText(QStringLiteral("拨出号码错误"));
            break;
        case Word::NoCarrier:
            status_->setText(QStringLiteral("对方未摘机"));
            // A call that was up is gone: the form is ready to dial again.
            if (cmdRemot_[Send]->isVisible())
                showButtons({Dial, Exit});
            dropped_ = true;
            stopWaiting();
            break;
        case Word::Ok:
            acknowledged_ = true;
            stopWaiting();
            break;
        case Word::Error:
            refused_ = true;
            stopWaiting();
            break;
        case Word::Ata:
        case Word::None:
            status_->setText(line);
            break;
        }
    }
}

void Remotfs::onPortError()
{
    const QString text = portErrorText(*comm1_);
    if (!text.isEmpty())
        status_->setText(text);
}

void Remotfs::onLineEvent(serial::LineEvent event)
{
    status_->setText(lineEventText(event, End::Sender));
    switch (event) {
    case serial::LineEvent::HungUp:
        showButtons({Test, Exit}); // the port is closed: a new call starts with a new test
        [[fallthrough]];
    case serial::LineEvent::CarrierLost:
        dropped_ = true;
        stopWaiting();
        break;
    case serial::LineEvent::Break: {
        // What has come since the last whole line, and what the port holds unread; both stay.
        const QString waiting = lines_.pending() + text::fromGbk(comm1_->peek(comm1_->bytesAvailable()));
        ui::message(this, waiting, Title, ui::Buttons::Ok, ui::Icon::None);
        break;
    }
    default:
        break;
    }
}

bool Remotfs::waitForReply(const QByteArray &text, int ms)
{
    testing_ = true;
    const QDeadlineTimer deadline(ms);
    QByteArray read;
    while (!read.contains(text) && !deadline.hasExpired() && comm1_->isOpen()) {
        if (comm1_->waitForReadyRead(int(std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 0), 50))))
            read += comm1_->readAll();
        QCoreApplication::processEvents();
    }
    testing_ = false;
    return read.contains(text);
}

bool Remotfs::waitForOk()
{
    if (!acknowledged_ && !refused_ && !dropped_ && comm1_->isOpen()) {
        QEventLoop loop;
        waiting_ = &loop;
        QTimer::singleShot(waits().acknowledgement, &loop, &QEventLoop::quit);
        loop.exec();
        waiting_ = nullptr;
    }
    const bool ok = acknowledged_;
    acknowledged_ = false;
    return ok;
}

void Remotfs::test()
{
    closePort();
    try {
        serial::openPort(*comm1_, port_.port, port_.settings, port_.handshaking);
    } catch (const serial::Error &e) {
        QString text;
        if (e.number() == serial::errors::InvalidPortNumber)
            text = QStringLiteral("为 Modem 指定的端口不存在！");
        else if (e.number() == serial::errors::HardwareNotAvailable || e.number() == serial::errors::PortAlreadyOpen)
            text = QStringLiteral("为 Modem 指定的端口正在使用！");
        else
            text = QStringLiteral("未知错误：\r\n\r\n错误信息[%1][%2]").arg(e.number()).arg(e.message());
        ui::message(this, text, Title, ui::Buttons::Ok, ui::Icon::Warning);
        closePort();
        return;
    }
    lines_.clear();
    line_->start();
    comm1_->write("AT\r");
    if (!waitForReply("OK", waits().senderTest)) {
        status_->setText(QStringLiteral("Modem未准备好！"));
        closePort();
        return;
    }
    status_->setText(QStringLiteral("Modem已准备好，可以拨号！"));
    showButtons({Dial, Exit});
}

void Remotfs::dial()
{
    if (txtTel_->text().trimmed().isEmpty()) {
        ui::message(this, QStringLiteral("请输入接收主机电话号码！"), Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    QCoreApplication::processEvents();
    dropped_ = false;
    const QString command = (optT_->isChecked() ? QStringLiteral("ATDT") : QStringLiteral("ATDP")) + txtTel_->text().trimmed();
    comm1_->write(command.toLatin1() + '\r');
}

void Remotfs::send()
{
    if (sending_)
        return; // the window handles events while it sends: a second press starts nothing
    dateLeft();
    const QString date = txtDate_->text().trimmed();
    if (date.isEmpty()) {
        ui::message(this, QStringLiteral("请输入需上报信息的日期！"), Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    PreparedDay prepared;
    try {
        prepared = prepareDay(mis_, branch_, date);
    } catch (const db::Error &e) {
        forms::showError(this, e);
        return;
    }
    if (prepared.refusal) {
        const DayRefusal &r = *prepared.refusal;
        ui::message(this,
                    r.kind == DayRefusal::Kind::Incomplete
                        ? QStringLiteral("上一营业日信息不全，不能进行发送！")
                        : QStringLiteral("%1[%2]的%3%4，不能进行发送！").arg(r.table, r.row, r.field, r.reason),
                    Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    sending_ = true;
    cmdRemot_[Send]->setEnabled(false);
    const bool sent = sendBusinessDay(*prepared.day);
    sending_ = false;
    cmdRemot_[Send]->setEnabled(true);
    if (!sent && !dropped_)
        status_->setText(QStringLiteral("发送失败：接收方未确认，请重新发送！"));
    else if (!sent)
        status_->setText(QStringLiteral("发送失败：线路已断开，请重新拨号发送！"));
}

bool Remotfs::sendBusinessDay(const DayLines &day)
{
    acknowledged_ = refused_ = dropped_ = false;
    int line = 0;
    const auto sendLine = [&](const QString &text) {
        acknowledged_ = refused_ = false;
        comm1_->write(toWire(text));
        return waitForOk();
    };
    for (const auto &[section, count] : day.counts) {
        if (!sendLine(day.lines.at(line++)))
            return false;
        for (int i = 1; i <= count; ++i) {
            status_->setText(sendingStatus(section, i, count));
            if (!sendLine(day.lines.at(line++)))
                return false;
        }
    }
    if (!sendLine(day.lines.at(line)))
        return false;
    status_->setText(QStringLiteral("发送完成！！！"));
    return true;
}

void Remotfs::hangUp()
{
    dropped_ = true;
    stopWaiting();
    if (comm1_->isOpen()) {
        comm1_->write("+++ATH0\r");
        comm1_->waitForBytesWritten(1000);
    }
    closePort();
    showButtons({Test, Exit});
}
