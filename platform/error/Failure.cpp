/*
 * Rethrows a captured exception to read it: a numbered failure gives its own number and text, any
 * other standard exception gives 0 with its what() text, and anything else gives 0 with empty
 * text.
 */
#include "platform/error/Failure.h"

namespace failures {

NumberedError::NumberedError(int number, const QString &message)
    : std::runtime_error(message.toStdString()), number_(number), message_(message)
{
}

Detail describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NumberedError &e) {
        return {e.number(), e.message()};
    } catch (const std::exception &e) {
        return {0, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {0, QString()};
    }
}

QString detail(std::exception_ptr failure)
{
    const Detail d = describe(failure);
    return detail(d.number, d.description);
}

QString detail(int number, const QString &description)
{
    // Number 3022 with description "x" gives "[3022][x]".
    return QStringLiteral("[%1][%2]").arg(QString::number(number), description);
}

} // namespace failures
