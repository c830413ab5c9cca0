#include "management/records/MainDatabase.h"

#include "management/records/Globals.h"
#include "platform/db/Files.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QWidget>

QString misPath() { return db::resolvePath(AppInfo.DataPath + QStringLiteral("/Mis")); }

db::Database openMis() { return db::Database::open(misPath(), db::OpenMode::Shared); }

QString unknownErrorText(int number, const QString &description)
{
    return QStringLiteral("未知错误！\r\n\r\n错误信息：") + db::errorDetail(number, description);
}

void reportUnexpectedError(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const db::Error &e) {
        text = unknownErrorText(e.number(), e.message());
    } catch (const std::exception &e) {
        text = unknownErrorText(db::jet::General, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        text = unknownErrorText(db::jet::General, QString());
    }
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    const QString title = front ? front->windowTitle() : QStringLiteral("Lumora管理系统");
    ui::message(front, text, ui::boxTitle(title), ui::Buttons::Ok, ui::Icon::Information);
}
