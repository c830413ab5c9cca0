// One table-driven harness for the forms that edit records: each case opens the form, brings it to
// the record, types values into boxes and clicks the save button, then checks the message shown,
// its icon, the box that has the focus, the rows in the database and the operation log row.
#pragma once

#include "platform/ui/Ui.h"
#include "tests/support/BackOffice.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

struct EditingCase {
    QString what;                                   // names the case in a failure
    std::vector<std::pair<QString, QString>> typed; // box and text, typed in this order
    QString save;                                   // the button clicked after typing

    QString message;                 // the last message box's text; empty: none is shown
    ui::Icon icon = ui::Icon::None;  // that box's icon
    QString focused;                 // the control with the focus afterwards; empty: not checked
    QString rowsQuery;               // a SELECT on the main database ...
    QList<QStringList> rows;         // ... and the rows it gives afterwards
    QString logText;                 // the text of the one new log row; empty: no new row
    std::function<void()> alsoCheck; // further checks (a global record the form keeps, ...)
};

struct EditingForm {
    std::function<std::unique_ptr<QDialog>()> make;      // the form, shown by the harness
    std::function<void(QDialog &, const EditingCase &)> bringToRecord; // before typing
    std::function<void()> resetBetweenCases;            // puts back what every case starts from
};

// Runs every case on a form of its own against the shop. The log row must carry the business
// date, site and operator of the global records as they stood when the case began.
void runEditingCases(const SeededShop &shop, MessageRecorder &recorder, const EditingForm &form,
                     const std::vector<EditingCase> &cases);

} // namespace testing_support
