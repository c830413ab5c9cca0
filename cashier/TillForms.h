// How the till's menu reaches its windows: one row per built window, named as the shop knows it
// ("Zdgl", "Pass"), with the factory that makes it over the menu.
#pragma once

#include <QString>

#include <functional>
#include <map>

class QDialog;
class QWidget;

namespace till {

using TillFormFactory = std::function<QDialog *(QWidget *menu)>;
using TillFormTable = std::map<QString, TillFormFactory>;

// Every window of the till that its menu opens. A menu button whose window has no row is greyed.
const TillFormTable &tilloraForms();

} // namespace till
