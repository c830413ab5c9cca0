// Setvane, the station settings program: run in a till's program folder, it sets up the station
// and maintains its database files.
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/UnexpectedError.h"
#include "settings/Initmain.h"
#include "settings/Station.h"

#include <QDir>

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // A failure no dialog handled: the technician is told, the program goes on.
    app.setErrorHandler(ui::unexpectedErrorHandler({setvane::programTitle(), ui::Icon::Warning}));
    ui::installFontSubstitutes();
    // The station's files are the program folder's, whatever folder the program was started from.
    QDir::setCurrent(shell::programFolder());
    setvane::Initmain menu;
    menu.show();
    return app.exec();
}
