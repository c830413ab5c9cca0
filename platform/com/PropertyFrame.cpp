/*
 * Builds a modal dialog with one tab for each property page, plus OK, Cancel and Apply buttons.
 * Each page receives the objects before its widget is created. Apply and OK both run applyAll, and
 * OK closes the dialog only when applyAll returns true.
 */
#include "platform/com/PropertyFrame.h"

#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace com {

PropertyFrame::PropertyFrame(QWidget *parent, const QString &caption, const QList<DispatchPtr> &objects,
                             const QList<std::shared_ptr<PropertyPage>> &pages)
    : QDialog(parent), pages_(pages), tabs_(new QTabWidget(this))
{
    setObjectName(QStringLiteral("PropertyFrame"));
    setWindowTitle(caption + QStringLiteral(" 属性"));
    for (const auto &page : pages_) {
        page->setObjects(objects);
        tabs_->addTab(page->createPage(tabs_), page->title());
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *apply = new QPushButton(QStringLiteral("应用(&A)"), this);
    apply->setObjectName(QStringLiteral("cmdApply"));
    connect(ok, &QPushButton::clicked, this, [this] {
        if (applyAll())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &PropertyFrame::applyAll);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
}

// Pages apply in tab order. The first one whose result is not S_OK stops the loop and is brought
// to the front, and the pages before it stay applied.
bool PropertyFrame::applyAll()
{
    for (int i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->apply() != S_OK) {
            tabs_->setCurrentIndex(i);
            return false;
        }
    }
    return true;
}

int showPropertyFrame(QWidget *parent, const QString &caption, const QList<DispatchPtr> &objects,
                      const QList<std::shared_ptr<PropertyPage>> &pages)
{
    // The frame lives on the stack, so it and its widgets are destroyed when the modal run
    // returns.
    PropertyFrame frame(parent, caption, objects, pages);
    return ui::runModal(&frame);
}

} // namespace com
