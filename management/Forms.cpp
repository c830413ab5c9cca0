/*
 * Joins the form tables of the core, master-data, card, stock, report and store-operation
 * subsystems into the one table that the back office's main menu opens forms from.
 */
#include "management/Forms.h"

#include "management/cards/FormTable.h"
#include "management/core/FormTable.h"
#include "management/masterdata/FormTable.h"
#include "management/reports/FormTable.h"
#include "management/stock/FormTable.h"
#include "management/storeops/FormTable.h"

const forms::FormTable &lumoraForms()
{
    // This is a function-local static, so the join runs once, on the first call, and every later
    // call returns that same table.
    static const forms::FormTable forms = forms::joinTables({&core::formTable(), &masterdata::formTable(),
                                                             &cards::formTable(), &stock::formTable(),
                                                             &reports::formTable(), &storeops::formTable()});
    return forms;
}
