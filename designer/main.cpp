// Ledgeron, the report template designer: one window around the report control.
#include "designer/Main.h"

#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <QApplication>

namespace {

// A failure no command handled: the user is told, the designer goes on.
void reportUnexpectedError(std::exception_ptr error)
{
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    ui::message(front, ledgeron::unknownErrorText(error, QStringLiteral("未知错误！")), ledgeron::programTitle(),
                ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setErrorHandler(reportUnexpectedError);
    ui::installFontSubstitutes();
    std::unique_ptr<ledgeron::Main> main;
    try {
        main = std::make_unique<ledgeron::Main>();
    } catch (...) {
        // Without its report control the designer has nothing to show.
        reportUnexpectedError(std::current_exception());
        return 1;
    }
    main->showMaximized();
    return app.exec();
}
