/*
 * Builds the about box as a fixed-size vertical stack: a title label, the support address as a
 * LinkLabel, one label per contact line, and an OK button. LinkLabel draws itself underlined and
 * blue with a pointing-hand cursor. On a left-button release inside itself, it hands its own text
 * to the callback. The dialog passes openAddress to it unchanged, so the address shown is the
 * address opened.
 */
#include "designer/About.h"

#include "designer/Support.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgeron {

namespace {

// A label that reads as a link and answers a click anywhere on it.
class LinkLabel : public QLabel {
public:
    // `clicked` receives the label's own text.
    LinkLabel(const QString &text, QWidget *parent, std::function<void(const QString &)> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked))
    {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 255));
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must land inside the label, so a press that is dragged off it opens nothing,
        // as with a button.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_(text());
    }

private:
    std::function<void(const QString &)> clicked_;
};

} // namespace

About::About(std::function<void(const QString &)> openAddress, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("关于【Ledgeron系统】"));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Ledgeron系统 报表模板设计器"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    layout->addWidget(title);

    auto *link = new LinkLabel(supportAddress(), this, std::move(openAddress));
    link->setObjectName(QStringLiteral("lblLink"));
    layout->addWidget(link);

    const QStringList lines = contactLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *line = new QLabel(lines[i], this);
        // Contact labels are named by their index: lblContact(0), lblContact(1) and so on.
        line->setObjectName(QStringLiteral("lblContact(%1)").arg(i));
        layout->addWidget(line);
    }

    // Both the default and the cancel button: Enter and Esc close the box.
    auto *ok = new QPushButton(QStringLiteral("确   定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // setDefault makes Enter press it.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // SetFixedSize holds the dialog at its layout's size hint, so the box cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace ledgeron
