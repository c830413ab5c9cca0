// How the settings menu reaches its dialogs: one row per dialog, named as the shop knows it
// ("Wlzd", "Sjwh"), with the factory that makes it over the menu.
#pragma once

#include <QString>

#include <functional>
#include <map>

class QDialog;
class QWidget;

namespace setvane {

using SetvaneFormFactory = std::function<QDialog *(QWidget *menu)>;
using SetvaneFormTable = std::map<QString, SetvaneFormFactory>;

// Every dialog the menu opens.
const SetvaneFormTable &setvaneForms();

} // namespace setvane
