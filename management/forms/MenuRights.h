// What the menu of the window the forms open over (the back office's main window) allows the
// logged-in operator: a button that opens another form from inside a form shows only for the
// operators whose menu offers that form, without the form knowing the window or its menu.
#pragma once

#include <QString>
#include <QWidget>

namespace forms {

class MenuRights {
public:
    // Whether the logged-in operator's menu shows an item that opens the form.
    virtual bool menuOffers(const QString &form) const = 0;

protected:
    ~MenuRights() = default;
};

// The menu rights of the window a form is made over, or nullptr when that window has no menu (a
// form opened alone then offers no other form).
inline const MenuRights *menuRightsOf(QWidget *parent) { return dynamic_cast<const MenuRights *>(parent); }

} // namespace forms
