// Ledgeron, the report template designer: one window around the report control.
#include "designer/Main.h"

#include "platform/ui/Application.h"
#include "platform/ui/UnexpectedError.h"
#include "platform/ui/Ui.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // A failure no command handled: the user is told under the designer's title, the designer goes on.
    const ui::UnexpectedErrors unexpected{ledgeron::programTitle(), ui::Icon::Warning};
    app.setErrorHandler(ui::unexpectedErrorHandler(unexpected));
    ui::installFontSubstitutes();
    std::unique_ptr<ledgeron::Main> main;
    try {
        main = std::make_unique<ledgeron::Main>();
    } catch (...) {
        // Without its report control the designer has nothing to show.
        ui::reportUnexpectedError(std::current_exception(), unexpected);
        return 1;
    }
    main->showMaximized();
    return app.exec();
}
