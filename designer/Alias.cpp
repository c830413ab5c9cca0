/*
 * Builds the alias dialog. On the left is a report control named Vorlyn1, fixed at 420×300. On the
 * right is a column of five buttons built from the table of object names and captions, pushed to
 * the top by a stretch. The table's entry order gives the buttons' top-to-bottom order.
 */
#include "designer/Alias.h"

#include "designer/VorlynCalls.h"

#include "platform/com/ControlHost.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgeron {

Alias::Alias(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Alias"));
    setWindowTitle(QStringLiteral("设置单元格的别名"));

    // Nothing is set up on it: it shows the control's empty default table.
    vorlyn1_ = createVorlyn(this, QStringLiteral("Vorlyn1"));
    vorlyn1_->setFixedSize(420, 300);

    auto *buttons = new QVBoxLayout;
    const struct {
        const char *name;
        const char *caption;
    } captions[] = {{"cmdAdd", "增加"}, {"cmdInsert", "插入"}, {"cmdDelete", "删除"}, {"cmdOK", "确定"}, {"cmdCancel", "取消"}};
    for (const auto &c : captions) {
        auto *button = new QPushButton(QString::fromUtf8(c.caption), this);
        button->setObjectName(QString::fromLatin1(c.name));
        // No button is auto-default, so Enter presses none of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        // Adding, inserting, deleting and confirming aliases have no action.
        if (button->objectName() == QLatin1String("cmdCancel"))
            connect(button, &QPushButton::clicked, this, &QDialog::close);
    }
    // The stretch below the buttons keeps them together at the top of the column.
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(vorlyn1_);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace ledgeron
