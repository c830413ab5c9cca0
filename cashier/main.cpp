// Tillora, the shop's till.
#include "cashier/Startup.h"
#include "cashier/TillDialogs.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/UnexpectedError.h"

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // A failure no window handled: the cashier is told, the till goes on.
    app.setErrorHandler(ui::unexpectedErrorHandler({till::programTitle(), ui::Icon::Warning}));
    ui::installFontSubstitutes();
    till::TillStartOptions options;
    options.programFolder = shell::programFolder();
    options.forms = till::tilloraForms();
    auto session = till::startTillora(options);
    if (!session)
        return 0;
    return app.exec();
}
