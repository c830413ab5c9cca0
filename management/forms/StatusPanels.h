// The status bar of the window the forms open over (the back office's main window): a form that
// changes what a panel shows, such as the business date, writes it there without knowing the
// window.
#pragma once

#include <QString>
#include <QWidget>

namespace forms {

class StatusPanels {
public:
    // Panels 1 to 8.
    virtual void setPanelText(int panel, const QString &text) = 0;

protected:
    ~StatusPanels() = default;
};

// The status panels of the window a form is made over, or nullptr when that window has none.
inline StatusPanels *statusPanelsOf(QWidget *parent) { return dynamic_cast<StatusPanels *>(parent); }

} // namespace forms
