// How a menu item reaches its form: one row per built form, naming the menu item and a factory.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QDialog;
class MDIFrm;

using FormFactory = std::function<QDialog *(MDIFrm &frame)>;

struct FormEntry {
    QString menuItem; // control name of the menu item, "mnu607"
    FormFactory create;
};

using FormTable = std::vector<FormEntry>;
