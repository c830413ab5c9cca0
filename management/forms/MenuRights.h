// What the menu of the window the forms open over (the back office's main window) allows the
// logged-in operator: a button that opens another form from inside a form shows only for the
// operators whose menu offers that form, without the form knowing the window or its menu. The
// window hands it to the form in the form's context (FormContext.h).
#pragma once

#include <QString>

namespace forms {

class MenuRights {
public:
    // Whether the logged-in operator's menu shows an item that opens the form.
    virtual bool menuOffers(const QString &form) const = 0;

protected:
    ~MenuRights() = default;
};

} // namespace forms
