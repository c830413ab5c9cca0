// What the till's model has to tell the cashier while it works, as a value: the model shows no
// window; the window that drives it shows each notice in a box (TillDialogs' tellerFor), a program
// without windows may log it.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace db {
class Error;
}

namespace till {

struct Notice {
    QString text;
    QString title;
    // An information box; otherwise one without an icon.
    bool information = true;
};

// Receives the notices of one piece of work, in the order they arise. A box it shows waits for the
// cashier before the work goes on (as between two receipt copies).
using Tell = std::function<void(const Notice &)>;

// A teller for work without a window: each notice goes to the program's log.
Tell logNotices();

// "[number][description]" of a failure (failures::detail).
QString errorDetail(const db::Error &error);
QString errorDetail(std::exception_ptr error);

} // namespace till
