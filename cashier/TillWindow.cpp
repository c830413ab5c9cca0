/*
 * Implements the window side of TillContext. Panel text goes through the context's callback when
 * it has one, and opening a window looks its name up in the context's table, hands the new window
 * the same context and runs it modally.
 */
#include "cashier/TillWindow.h"

#include "cashier/model/TillSettings.h"
#include "platform/ui/Ui.h"

#include <memory>

namespace till {

void TillWindow::setPanelText(int panel, const QString &text) const
{
    // Without a panel callback, as in a window opened without the menu, the text is dropped.
    if (context_.setPanelText)
        context_.setPanelText(panel, text);
}

bool TillWindow::openWindow(const QString &form, QWidget *parent) const { return openTillWindow(context_, form, parent); }

QString billForm()
{
    // Only the exact setting "640*480" chooses Zdgl2; any other value, empty included, gives Zdgl.
    return TillSettings.ScreenLayout == QStringLiteral("640*480") ? QStringLiteral("Zdgl2") : QStringLiteral("Zdgl");
}

bool openTillWindow(const TillContext &context, const QString &form, QWidget *parent)
{
    if (!context.forms)
        return false;
    // The unique_ptr owns the window, so it is destroyed when this returns, after the modal run.
    std::unique_ptr<QDialog> window = context.forms->make(form, parent);
    if (!window)
        return false;
    // Windows that are not TillWindows run without a context.
    if (auto *till = qobject_cast<TillWindow *>(window.get()))
        till->setTillContext(context);
    ui::runModal(window.get());
    // True means the window was made and run; it says nothing of how the window was closed.
    return true;
}

} // namespace till
