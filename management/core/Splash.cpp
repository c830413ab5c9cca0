/*
 * Builds the frameless white start-up window, which shows the shop name, the program name, the
 * version and the support text taken from AppInfo. While it is being built, it compacts the Query
 * database in the program folder. A timer accepts the dialog two seconds after construction, which
 * ends the caller's modal run.
 */
#include "management/core/Splash.h"

#include "management/forms/Widgets.h"
#include "management/records/Globals.h"
#include "platform/db/Files.h"
#include "shared/Helpers.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A centred label with the given object name, text and point size. All four lines of the window
// use it.
QLabel *label(QWidget *parent, const char *name, const QString &text, int pointSize)
{
    auto *l = forms::named<QLabel>(QString::fromUtf8(name), text, parent);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPointSize(pointSize);
    l->setFont(f);
    return l;
}

} // namespace

Splash::Splash(const QString &programFolder, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Splash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto *fields = forms::named<QFrame>(QStringLiteral("A"), this);
    auto *shadow = forms::named<QFrame>(QStringLiteral("B"), this);
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(24, 24, 24, 24);
    column->addWidget(label(fields, "lblCompany", AppInfo.UserName, 16));
    column->addWidget(label(fields, "lblFixedText", AppInfo.FixedText + QStringLiteral("Lumora管理系统"), 20));
    column->addWidget(label(fields, "lblVersion", AppInfo.Version, 10));
    column->addWidget(label(fields, "lblSupport", QStringLiteral("技术支持：") + AppInfo.SupportText, 10));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    // The window takes its layout's preferred size, but never less than 420 by 240.
    setFixedSize(sizeHint().expandedTo(QSize(420, 240)));
    helpers::EtchFrame(fields, shadow);

    // Compaction happens in the constructor, before the window is shown. A db::Error leaves the
    // constructor and no window appears.
    db::compactInPlace(programFolder + QStringLiteral("/Query"), QStringLiteral("QueryBAK"));

    // The two seconds start counting at construction, so time spent compacting does not lengthen
    // the time the window is visible.
    QTimer::singleShot(2000, this, &QDialog::accept);
}
