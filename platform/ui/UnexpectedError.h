// The last word on a failure that no window handled: every program installs this one handler on
// its ui::Application with its own title; the user is told and the program goes on.
#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Ui.h"

#include <QString>

#include <exception>

namespace ui {

struct UnexpectedErrors {
    QString programTitle;          // "【LumoraTillora】": the title of the box
    Icon icon = Icon::Warning;
    // The box is titled after the window in front ("【商品信息】"), the program's title only when
    // no window is (the back office, whose boxes bear their form's title).
    bool titledByWindow = false;
};

// "未知错误！", two line breaks and "错误信息：[number][description]" of the failure.
QString unexpectedErrorText(std::exception_ptr failure);
QString unexpectedErrorText(int number, const QString &description);

// Shows the failure over the window in front, as `how` says.
void reportUnexpectedError(std::exception_ptr failure, const UnexpectedErrors &how);

// The handler a program gives ui::Application::setErrorHandler.
Application::ErrorHandler unexpectedErrorHandler(UnexpectedErrors how);

} // namespace ui
