#include "cashier/TillForms.h"

#include "cashier/About.h"
#include "cashier/Login.h"
#include "cashier/Pass.h"

namespace till {
namespace {

template <class Form>
QDialog *makeForm(QWidget *menu)
{
    return new Form(menu);
}

} // namespace

const TillFormTable &tilloraForms()
{
    static const TillFormTable forms = {
        {QStringLiteral("Login"), makeForm<Login>},
        {QStringLiteral("Pass"), makeForm<Pass>},
        {QStringLiteral("About"), makeForm<About>},
    };
    return forms;
}

} // namespace till
