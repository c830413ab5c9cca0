/*
 * Builds the fixed-size technical support dialog: title, version, the fixed text centred in a box,
 * the support contact, a rule, a licence notice and one OK button.
 */
#include "management/core/Jszc.h"

#include "management/forms/Widgets.h"
#include "management/records/Globals.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using forms::named;

Jszc::Jszc(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Jszc"));
    setWindowTitle(QStringLiteral("技术支持"));

    auto *frame = named<QFrame>(QStringLiteral("fraJszc"), this);
    frame->setFrameShape(QFrame::Box);
    auto *fixedText = named<QLabel>(QStringLiteral("lblFixedText"), AppInfo.FixedText, frame);
    QFont large = fixedText->font();
    // The fixed text stands four points above the label's own font size.
    large.setPointSize(large.pointSize() + 4);
    fixedText->setFont(large);
    fixedText->setWordWrap(true);
    // Wrapped and centred, a long fixed text breaks into centred lines inside the box.
    fixedText->setAlignment(Qt::AlignCenter);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(fixedText);

    auto *lblJszc1 = named<QLabel>(QStringLiteral("lblJszc1"), QStringLiteral("技术支持：") + AppInfo.SupportText, this);
    lblJszc1->setWordWrap(true);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *notice = named<QLabel>(QStringLiteral("lblDisclaimer"),
                                 QStringLiteral("本程序的使用受许可协议的约束，未经授权不得复制或传播。"), this);
    notice->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(forms::programTitle(this));
    layout->addWidget(named<QLabel>(QStringLiteral("lblVersion"), AppInfo.Version, this));
    layout->addWidget(frame);
    layout->addWidget(lblJszc1);
    layout->addWidget(line);
    layout->addWidget(notice);
    layout->addLayout(forms::buttonRow({forms::okButton(QStringLiteral("确 定"), this)}));
    // The width is fixed before adjustSize so the wrapped labels set the height at 420 pixels;
    // setFixedSize then keeps the dialog from being resized.
    setFixedWidth(420);
    adjustSize();
    setFixedSize(size());
}
