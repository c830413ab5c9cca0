/*
 * Builds and runs the tip-of-the-day dialog. It reads a GBK text file from the data folder with
 * one tip per line and shows a randomly chosen one; "下一个" picks another. A per-user setting,
 * defaulting to on, decides whether the dialog shows at all. When the setting is off, the
 * constructor only marks the dialog. showEvent then closes it as soon as the event loop runs,
 * because a dialog cannot reject itself before it is shown. The start-up check box is hidden, but
 * ticking it would write the setting back as 1 or 0.
 */
#include "management/core/Tip.h"

#include "management/forms/Widgets.h"
#include "management/records/Globals.h"
#include "platform/text/Gbk.h"
#include "shared/Decorations.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString TipsFile = QStringLiteral("TIPOFDAY.TXT");
const QString StartupKey = QStringLiteral("Options/Show Tips at Startup");

// Twips at the 96 dots per inch the windows were laid out for.

QSettings settings() { return QSettings(QStringLiteral("Lumora"), QStringLiteral("Lumora")); }

} // namespace

// A missing key counts as 1, so tips show until the setting is turned off.
bool Tip::showAtStartup() { return settings().value(StartupKey, 1).toInt() != 0; }

Tip::Tip(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tip"));
    setWindowTitle(QStringLiteral("日积月累"));

    auto *header = forms::named<QLabel>(QStringLiteral("lblTipHeader"), QStringLiteral("您知道吗？"), this);
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    header->setFont(bold);
    lblTipText_ = forms::named<QLabel>(QStringLiteral("lblTipText"), this);
    lblTipText_->setWordWrap(true);
    lblTipText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chkLoadTipsAtStartup_ = forms::named<QCheckBox>(QStringLiteral("chkLoadTipsAtStartup"), QStringLiteral("启动时显示(&S)"), this);
    chkLoadTipsAtStartup_->setVisible(false);
    auto *cmdNextTip = forms::named<QPushButton>(QStringLiteral("cmdNextTip"), QStringLiteral("下一个(&N)"), this);
    cmdNextTip->setAutoDefault(false);

    QHBoxLayout *buttons = forms::buttonRow({cmdNextTip, forms::okButton(QStringLiteral("确定"), this)});
    buttons->insertWidget(0, chkLoadTipsAtStartup_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(lblTipText_, 1);
    layout->addLayout(buttons);

    connect(cmdNextTip, &QPushButton::clicked, this, &Tip::showRandomTip);
    connect(chkLoadTipsAtStartup_, &QCheckBox::clicked, this,
            [](bool checked) { settings().setValue(StartupKey, checked ? 1 : 0); });

    const QSize size(helpers::TwipsToPixels(5560, this), helpers::TwipsToPixels(3690, this));
    resize(size);
    // The window is centred horizontally. Vertically it sits half of 1500 twips above centre,
    // because that amount is taken off the free height before halving.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - size.width()) / 2,
             area.y() + (area.height() - size.height() - helpers::TwipsToPixels(1500, this)) / 2);
    }

    // When tips are turned off, nothing is loaded and the label stays empty; showEvent closes the
    // window.
    if (!showAtStartup()) {
        closeAtOnce_ = true;
        return;
    }
    chkLoadTipsAtStartup_->setChecked(true);
    if (loadTips(AppInfo.DataPath + QStringLiteral("/") + TipsFile))
        showRandomTip();
    else
        lblTipText_->setText(TipsFile + QStringLiteral(" 文件未找到？\r\n\r\n使用记事本，创建一个名为 ") + TipsFile
                             + QStringLiteral(" 的文本文件，其中每行一个技巧。 然后，放在应用程序所在目录下。"));
}

void Tip::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero-delay timer defers the reject until showing has finished.
    if (closeAtOnce_)
        QTimer::singleShot(0, this, &QDialog::reject);
}

bool Tip::loadTips(const QString &fileName)
{
    QFile file(fileName);
    // An empty name or an unreadable file counts as "not found" and produces the instruction text.
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Written with Notepad on the shop's PCs: GBK text, one tip a line.
    const QString content = text::fromGbk(file.readAll());
    // A final newline leaves one empty last piece, which is dropped. Carriage returns from CRLF
    // lines are chopped. For example, "a\r\nb\r\n" becomes ["a", "b"]. An empty file yields an
    // empty list but still returns true, so the label stays blank.
    tips_ = content.split(QLatin1Char('\n'));
    if (!tips_.isEmpty() && tips_.back().isEmpty())
        tips_.removeLast();
    for (QString &tip : tips_) {
        if (tip.endsWith(QLatin1Char('\r')))
            tip.chop(1);
    }
    return true;
}

void Tip::showRandomTip()
{
    // generateDouble() is below 1, so the result is 1 to the tip count. With 5 tips and 0.73,
    // int(3.65) = 3 gives tip 4. With no tips it gives 1, which displayCurrentTip ignores.
    currentTip_ = int(tips_.size() * QRandomGenerator::global()->generateDouble()) + 1;
    displayCurrentTip();
}

void Tip::displayCurrentTip()
{
    // currentTip_ is 1-based, hence the - 1.
    if (!tips_.isEmpty())
        lblTipText_->setText(tips_.at(currentTip_ - 1));
}
