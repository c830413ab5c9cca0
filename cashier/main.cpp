// Tillora, the shop's till.
#include "cashier/Startup.h"
#include "cashier/TillDialogs.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QWidget>

namespace {

// A failure no window handled: the cashier is told, the till goes on.
void reportUnexpectedError(std::exception_ptr error)
{
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    ui::message(front, QStringLiteral("未知错误！\r\n\r\n错误信息：") + till::errorDetail(error), till::programTitle(),
                ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setErrorHandler(reportUnexpectedError);
    ui::installFontSubstitutes();
    till::TillStartOptions options;
    options.programFolder = shell::programFolder();
    options.forms = till::tilloraForms();
    auto session = till::startTillora(options);
    if (!session)
        return 0;
    return app.exec();
}
