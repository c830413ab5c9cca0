/*
 * Turns a failure that reached the application unhandled into the unknown-error box: the failure
 * is read as a number and description, formatted, and shown over the window in front with the
 * title the settings choose.
 */
#include "platform/ui/UnexpectedError.h"

#include "platform/error/Failure.h"

#include <QWidget>

namespace ui {

QString unexpectedErrorText(int number, const QString &description)
{
    return QStringLiteral("未知错误！\r\n\r\n错误信息：[%1][%2]").arg(QString::number(number), description);
}

QString unexpectedErrorText(std::exception_ptr failure)
{
    const failures::Detail d = failures::describe(failure);
    return unexpectedErrorText(d.number, d.description);
}

void reportUnexpectedError(std::exception_ptr failure, const UnexpectedErrors &how)
{
    // A modal dialog in front wins over the active window, so the box stays above it; with
    // neither, the box has no parent and takes the program's title.
    QWidget *front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    const QString title = how.titledByWindow && front ? boxTitle(front->windowTitle()) : how.programTitle;
    message(front, unexpectedErrorText(failure), title, Buttons::Ok, how.icon);
}

Application::ErrorHandler unexpectedErrorHandler(UnexpectedErrors how)
{
    return [how = std::move(how)](std::exception_ptr failure) { reportUnexpectedError(failure, how); };
}

} // namespace ui
