// Lumora, the back office of the shop.
#include "management/Forms.h"
#include "management/core/Startup.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::installFontSubstitutes();
    auto session = startLumora({shell::programFolder(), lumoraForms(), std::nullopt});
    if (!session)
        return 0;
    return app.exec();
}
