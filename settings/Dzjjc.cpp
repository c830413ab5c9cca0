/*
 * Builds the price scale dialog: an enable checkbox above a serial panel shown without a caption,
 * and Save and Exit buttons. The checkbox turns the panel on and off, and save writes the
 * station's scale row from both.
 */
#include "settings/Dzjjc.h"

#include "settings/SerialPanel.h"
#include "settings/Station.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace setvane {

Dzjjc::Dzjjc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dzjjc"));
    dialogLook(this, QStringLiteral("电子计价称"));

    chkDzc_ = named<QCheckBox>(QStringLiteral("chkDzc"), QStringLiteral("启用电子计价称"), this);
    panel_ = new SerialPanel(SerialPanel::Caption::None, this);
    auto *cmdSave = named<QPushButton>(QStringLiteral("cmdSave"), QStringLiteral("保存(&S)"), this);
    auto *cmdExit = named<QPushButton>(QStringLiteral("cmdExit"), QStringLiteral("退出(&X)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkDzc_);
    layout->addWidget(panel_);
    layout->addLayout(buttonRow({cmdSave, cmdExit}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The panel is enabled or disabled only when the checkbox changes state.
    connect(chkDzc_, &QCheckBox::toggled, panel_, &QWidget::setEnabled);
    connect(cmdSave, &QPushButton::clicked, this, &Dzjjc::save);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void Dzjjc::save()
{
    // Without a scale the till reads no other column: they keep what they hold.
    if (!chkDzc_->isChecked()) {
        writeStationRow(this, QStringLiteral("电子计价称"), {{QStringLiteral("启用"), QStringLiteral("N")}});
        return;
    }
    // An enabled scale stores the port as portDigit, where the barcode dialog stores portText, and
    // the settings as settingsTextWithoutParity rather than settingsText, together with the
    // handshaking digit.
    writeStationRow(this, QStringLiteral("电子计价称"),
                    {{QStringLiteral("启用"), QStringLiteral("Y")},
                     {QStringLiteral("串口"), panel_->portDigit()},
                     {QStringLiteral("初始参数"), panel_->settingsTextWithoutParity()},
                     {QStringLiteral("数据流量"), panel_->handshakingDigit()}});
}

} // namespace setvane
