/*
 * Runs the 网络站点 dialog, which writes the site code, data path and warehouse code into the
 * station's Serial row. The 网络运行 check box decides how the data path is built. Ticking it clears
 * the server name, and unticking it puts the program folder into the path box. Enter moves from
 * field to field and finally clicks 确定, whose save trims the fields and passes them to
 * writeStationRow.
 */
#include "settings/Wlzd.h"

#include "platform/shell/Shell.h"
#include "settings/Station.h"
#include "shared/Decorations.h"
#include "shared/EnterChain.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace setvane {

Wlzd::Wlzd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Wlzd"));
    dialogLook(this, QStringLiteral("网络站点"));

    // Never the stored row: the dialog always opens with these values.
    chkWl_ = named<QCheckBox>(QStringLiteral("chkWl"), QStringLiteral("网络运行"), this);
    chkWl_->setChecked(true);
    txtName_ = named<QLineEdit>(QStringLiteral("txtName"), this);
    txtPath_ = named<QLineEdit>(QStringLiteral("txtPath"), this);
    txtPosId_ = named<QLineEdit>(QStringLiteral("txtPosId"), this);
    txtCk_ = named<QLineEdit>(QStringLiteral("txtCk"), QStringLiteral("00"), this);
    auto *cmdOk = named<QPushButton>(QStringLiteral("cmdOk"), QStringLiteral("确定(&O)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);

    auto *fields = new QFormLayout;
    fields->addRow(chkWl_);
    fields->addRow(QStringLiteral("服务器名"), txtName_);
    fields->addRow(QStringLiteral("数据目录"), txtPath_);
    fields->addRow(QStringLiteral("网络站点"), txtPosId_);
    fields->addRow(QStringLiteral("仓库编码"), txtCk_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttonRow({cmdOk, cmdExit}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtPath_->setMinimumWidth(helpers::LeastPathWidth);

    (new helpers::EnterChain({txtName_, txtPath_, txtPosId_, txtCk_}, this))->finishOn(cmdOk);
    connect(chkWl_, &QCheckBox::clicked, this, &Wlzd::networkClicked);
    connect(cmdOk, &QPushButton::clicked, this, &Wlzd::save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void Wlzd::networkClicked(bool networked)
{
    // With a server the data folder is a share of it; standalone the station is its own server.
    if (networked) {
        // A networked station needs the server's name typed again; the folder text is kept.
        txtName_->clear();
    } else {
        txtPath_->setText(shell::programFolder());
        // The box is widened so the whole program folder shows.
        helpers::WidenToText(txtPath_);
    }
}

void Wlzd::save()
{
    const QString server = txtName_->text().trimmed();
    const QString folder = txtPath_->text().trimmed();
    const QString site = txtPosId_->text().trimmed();
    const QString warehouse = txtCk_->text().trimmed();
    // Without a site, a folder or a warehouse, nothing is written and no message is shown; the
    // server name may be empty.
    if (warehouse.isEmpty() || site.isEmpty() || folder.isEmpty())
        return;
    // Networked, server srv and folder data give \\srv\data; standalone, the folder text is stored
    // as typed.
    const QString dataPath = chkWl_->isChecked() ? QStringLiteral("\\\\") + server + QLatin1Char('\\') + folder : folder;
    // The dialog stays open whatever the outcome; writeStationRow reports success or the reason
    // nothing was written.
    writeStationRow(this, QStringLiteral("Serial"),
                    {{QStringLiteral("网络站点"), site}, {QStringLiteral("数据路径"), dataPath}, {QStringLiteral("仓库编码"), warehouse}});
}

} // namespace setvane
