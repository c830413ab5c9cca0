/*
 * Sends one closed day over a modem in steps: test the port, dial, send, and hang up. showButtons
 * reveals only the buttons that fit the current step. comm1_ is shared by the LineWatcher and the
 * Sender. The database handle and the port settings are read once, in the constructor. The
 * Sender's signals update the status line and move the form to its connected state. Line events
 * that end the line close the call, and the form returns to Test and Exit.
 */
#include "management/storeops/Remotfs.h"

#include "management/records/Globals.h"
#include "management/records/MainDatabase.h"
#include "management/forms/Checks.h"
#include "management/forms/Dates.h"
#include "management/forms/Widgets.h"
#include "management/storeops/batch/ModemPort.h"
#include "management/storeops/batch/ModemSender.h"
#include "platform/ui/Ui.h"
#include "shared/EnterChain.h"
#include "shared/KeyFilters.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QVBoxLayout>

using forms::named;
using namespace storeops::modem;

namespace {

namespace remotfs {
const QString Title = QStringLiteral("【远程数据发送】");
} // namespace remotfs

} // namespace

// Members are initialised in declaration order: comm1_ comes before line_ and sender_, so both are
// handed a port that already exists.
Remotfs::Remotfs(QWidget *parent)
    : QDialog(parent), txtDate_(named<QLineEdit>(QStringLiteral("txtDate"))), txtTel_(named<QLineEdit>(QStringLiteral("txtTel"))),
      optT_(named<QRadioButton>(QStringLiteral("T"), QStringLiteral("音频拨号(&T)"))),
      optP_(named<QRadioButton>(QStringLiteral("P"), QStringLiteral("脉冲拨号(&P)"))), status_(named<QLineEdit>(QStringLiteral("Status"))),
      comm1_(new QSerialPort(this)), line_(new serial::LineWatcher(*comm1_)), sender_(new Sender(*comm1_, *line_, this))
{
    setObjectName(QStringLiteral("Remotfs"));
    setWindowTitle(QStringLiteral("远程数据发送"));
    comm1_->setObjectName(QStringLiteral("Comm1"));
    const char *const captions[] = {"测试(&E)", "拨号(&D)", "发送(&S)", "挂断(&G)", "退出(&X)"};
    // Each button's array index matches its value in the Button enum, so cmdRemot_[Send] is the 发送
    // button.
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

    // The default data date is the day before the current business date.
    txtDate_->setText(forms::dateText(QDate::fromString(AppInfo.BusinessDate, QStringLiteral("yyyy-MM-dd")).addDays(-1)));
    branch_ = AppInfo.BranchCode;
    // If the database cannot be opened, the error is shown and the window still opens, with port_
    // left at its default value.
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
    connect(sender_, &Sender::status, status_, &QLineEdit::setText);
    // On connecting, the form offers sending and hanging up in place of dialling.
    connect(sender_, &Sender::connected, this, [this] { showButtons({Send, HangUp, Exit}); });
    // A call that was up is gone: the form is ready to dial again.
    connect(sender_, &Sender::noCarrier, this, [this] {
        // Send is visible only in the connected state; in every other state a lost carrier leaves
        // the buttons as they are.
        if (cmdRemot_[Send]->isVisible())
            showButtons({Dial, Exit});
    });
    connect(comm1_, &QSerialPort::errorOccurred, this, &Remotfs::onPortError);
    connect(line_, &serial::LineWatcher::lineEvent, this, &Remotfs::onLineEvent);
    connect(cmdRemot_[Test], &QPushButton::clicked, this, &Remotfs::test);
    connect(cmdRemot_[Dial], &QPushButton::clicked, this, &Remotfs::dial);
    connect(cmdRemot_[Send], &QPushButton::clicked, this, &Remotfs::send);
    connect(cmdRemot_[HangUp], &QPushButton::clicked, this, &Remotfs::hangUp);
    connect(cmdRemot_[Exit], &QPushButton::clicked, this, &Remotfs::reject);
}

Remotfs::~Remotfs() { closePort(); }

void Remotfs::reject()
{
    if (!sender_->sending())
        QDialog::reject();
}

void Remotfs::closePort()
{
    if (comm1_->isOpen())
        comm1_->close();
}

void Remotfs::showButtons(std::initializer_list<Button> shown)
{
    // Each of the five buttons is made visible exactly when its index appears in shown. The order
    // of the list makes no difference.
    for (int i = 0; i < 5; ++i)
        cmdRemot_[i]->setVisible(std::find(shown.begin(), shown.end(), Button(i)) != shown.end());
}

void Remotfs::dateLeft()
{
    // Unreadable text is cleared rather than kept, so send sees an empty date and refuses it.
    if (const std::optional<QDate> d = forms::readDate(txtDate_->text()))
        txtDate_->setText(forms::dateText(*d));
    else
        txtDate_->clear();
}

void Remotfs::onPortError()
{
    const QString text = portErrorText(*comm1_);
    // Only a non-empty description replaces the status line; port errors without text leave the
    // status line as it was.
    if (!text.isEmpty())
        status_->setText(text);
}

void Remotfs::onLineEvent(serial::LineEvent event)
{
    // The text is worded from the sender's end of the line.
    status_->setText(lineEventText(event, End::Sender));
    if (serial::endsLine(event))
        showButtons({Test, Exit}); // the port is closed: a new call starts with a new test
    else if (event == serial::LineEvent::Break)
        ui::message(this, sender_->unread(), remotfs::Title, ui::Buttons::Ok, ui::Icon::None);
}

void Remotfs::test()
{
    // openPort returns nothing on success; a refusal means the port was not opened.
    if (const std::optional<PortRefusal> refusal = openPort(*comm1_, port_)) {
        QString text;
        switch (refusal->kind) {
        case PortRefusal::Kind::Missing:
            text = QStringLiteral("为 Modem 指定的端口不存在！");
            break;
        case PortRefusal::Kind::InUse:
            text = QStringLiteral("为 Modem 指定的端口正在使用！");
            break;
        case PortRefusal::Kind::Other:
            text = QStringLiteral("未知错误：\r\n\r\n错误信息[%1][%2]").arg(refusal->number).arg(refusal->message);
            break;
        }
        ui::message(this, text, remotfs::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Line watching starts only after the port is open.
    line_->start();
    // A failed modem test closes the port again and leaves the form at Test and Exit.
    if (!sender_->test()) {
        closePort();
        return;
    }
    showButtons({Dial, Exit});
}

void Remotfs::dial()
{
    if (txtTel_->text().trimmed().isEmpty()) {
        ui::message(this, QStringLiteral("请输入接收主机电话号码！"), remotfs::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Pending window events are handled before the dial call.
    QCoreApplication::processEvents();
    sender_->dial(txtTel_->text().trimmed(), optT_->isChecked() ? Sender::Dialing::Tone : Sender::Dialing::Pulse);
}

void Remotfs::send()
{
    if (sender_->sending())
        return; // the window handles events while it sends: a second press starts nothing
    // dateLeft normalises the box first, so the text read next is either a normalised date or
    // empty.
    dateLeft();
    const QString date = txtDate_->text().trimmed();
    if (date.isEmpty()) {
        ui::message(this, QStringLiteral("请输入需上报信息的日期！"), remotfs::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    PreparedDay prepared;
    try {
        prepared = prepareDay(mis_, branch_, date);
    } catch (const db::Error &e) {
        forms::showError(this, e);
        return;
    }
    // prepareDay can refuse for two reasons: the previous day is incomplete, or a named field of a
    // table row gives a reason.
    if (prepared.refusal) {
        const DayRefusal &r = *prepared.refusal;
        ui::message(this,
                    r.kind == DayRefusal::Kind::Incomplete
                        ? QStringLiteral("上一营业日信息不全，不能进行发送！")
                        : QStringLiteral("%1[%2]的%3%4，不能进行发送！").arg(r.table, r.row, r.field, r.reason),
                    remotfs::Title, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // Send stays disabled while sender_->send is running and is enabled again when it returns.
    cmdRemot_[Send]->setEnabled(false);
    sender_->send(*prepared.day);
    cmdRemot_[Send]->setEnabled(true);
}

void Remotfs::hangUp()
{
    sender_->hangUp();
    // After hanging up, the next call has to start again with a new test.
    showButtons({Test, Exit});
}
