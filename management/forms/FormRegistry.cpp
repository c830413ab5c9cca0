/*
 * Finds a form's factory entry by name in a table, and joins several tables into one, refusing any
 * form name that two entries share.
 */
#include "management/forms/FormRegistry.h"

#include <stdexcept>

namespace forms {

const FormEntry *findForm(const FormTable &table, const QString &form)
{
    for (const FormEntry &entry : table)
        if (entry.form == form)
            return &entry;
    return nullptr;
}

FormTable joinTables(std::initializer_list<const FormTable *> tables)
{
    FormTable joined;
    for (const FormTable *table : tables) {
        for (const FormEntry &entry : *table) {
            // Checked against everything joined so far, so a name repeated within one table is
            // caught as well as one repeated across tables.
            if (findForm(joined, entry.form))
                throw std::logic_error("the form " + entry.form.toStdString() + " has two factories");
            joined.push_back(entry);
        }
    }
    return joined;
}

} // namespace forms
