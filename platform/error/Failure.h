// What the programs tell of a failure: its number and description, as every "未知错误！" box and
// message line shows them in "[number][description]".
#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace failures {

// A failure that carries the number the shop's messages show beside its text: a database failure's
// Jet number (3022, 3044, ...), a serial port's error number (8002, ...).
class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, const QString &message);

    int number() const { return number_; }
    QString message() const { return message_; }

private:
    int number_;
    QString message_;
};

struct Detail {
    int number = 0;
    QString description;
};

// A numbered failure gives its number and text; any other failure has no number of the shop's
// engines and gives 0 with its text.
Detail describe(std::exception_ptr failure);

// "[number][description]" of a failure, and of a number and description.
QString detail(std::exception_ptr failure);
QString detail(int number, const QString &description);

} // namespace failures
