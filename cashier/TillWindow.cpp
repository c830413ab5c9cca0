#include "cashier/TillWindow.h"

#include "platform/ui/Ui.h"

#include <memory>

namespace till {

void TillWindow::setPanelText(int panel, const QString &text) const
{
    if (context_.setPanelText)
        context_.setPanelText(panel, text);
}

bool TillWindow::openWindow(const QString &form, QWidget *parent) const { return openTillWindow(context_, form, parent); }

bool openTillWindow(const TillContext &context, const QString &form, QWidget *parent)
{
    const TillFormTable &forms = context.forms ? *context.forms : tilloraForms();
    std::unique_ptr<QDialog> window = forms.make(form, parent);
    if (!window)
        return false;
    if (auto *till = qobject_cast<TillWindow *>(window.get()))
        till->setTillContext(context);
    ui::runModal(window.get());
    return true;
}

} // namespace till
