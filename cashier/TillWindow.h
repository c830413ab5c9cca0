// A till window that opens further windows or writes in the menu's status bar, and the context the
// menu hands it for that: its form table and its status panels. A window opened alone (no menu)
// opens no further window and has no panels, unless it is handed a context.
#pragma once

#include "shared/FormTable.h"

#include <QDialog>

#include <functional>

namespace till {

using TillFormTable = forms::FormTable;

struct TillContext {
    const TillFormTable *forms = nullptr; // nullptr: no windows to open
    std::function<void(int panel, const QString &text)> setPanelText;
};

// The bill window for this screen layout: "Zdgl" or "Zdgl2".
QString billForm();

class TillWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void setTillContext(TillContext context) { context_ = std::move(context); }
    const TillContext &tillContext() const { return context_; }

protected:
    // Shows the text in the menu's status panel (1 to 8).
    void setPanelText(int panel, const QString &text) const;
    // Opens the window of the table modally over `parent`, handing it this context.
    bool openWindow(const QString &form, QWidget *parent) const;

private:
    TillContext context_;
};

// Makes the window of the context's table over `parent`, hands it the context when it is a
// TillWindow and runs it modally; false when the context has no table or the table no row for it.
bool openTillWindow(const TillContext &context, const QString &form, QWidget *parent);

} // namespace till
