// Setvane, the station settings program: run in a till's program folder, it sets up the station
// and maintains its database files.
#include "platform/shell/Shell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"
#include "settings/Initmain.h"
#include "settings/Station.h"

#include <QDir>

#include <exception>

namespace {

// A failure no dialog handled: the technician is told, the program goes on.
void reportUnexpectedError(std::exception_ptr error)
{
    QString detail;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error &e) {
        detail = e.detail();
    } catch (const std::exception &e) {
        detail = db::errorDetail(0, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        detail = db::errorDetail(0, QString());
    }
    ui::message(QApplication::activeWindow(), QStringLiteral("未知错误！\r\n\r\n错误信息") + detail, setvane::programTitle(),
                ui::Buttons::Ok, ui::Icon::Warning);
}

} // namespace

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setErrorHandler(reportUnexpectedError);
    ui::installFontSubstitutes();
    // The station's files are the program folder's, whatever folder the program was started from.
    QDir::setCurrent(shell::programFolder());
    setvane::Initmain menu;
    menu.show();
    return app.exec();
}
