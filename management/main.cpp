// Lumora, the back office of the shop.
#include "management/Forms.h"
#include "management/records/MainDatabase.h"
#include "management/core/Startup.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // For the whole run, unexpected errors go to reportUnexpectedError.
    app.setErrorHandler(reportUnexpectedError);
    ui::installFontSubstitutes();
    StartupOptions options;
    options.programFolder = shell::programFolder();
    options.forms = lumoraForms();
    auto session = startLumora(options);
    // When startLumora gives no session, the program ends with code 0 and never enters the event
    // loop. Otherwise the session stays alive until exec returns.
    if (!session)
        return 0;
    return app.exec();
}
