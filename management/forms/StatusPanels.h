// The status bar of the window the forms open over (the back office's main window): a form that
// changes what a panel shows, such as the business date, writes it there without knowing the
// window. The window hands it to the form in the form's context (FormContext.h).
#pragma once

#include <QString>

namespace forms {

class StatusPanels {
public:
    // Panels 1 to 8.
    virtual void setPanelText(int panel, const QString &text) = 0;

protected:
    ~StatusPanels() = default;
};

} // namespace forms
