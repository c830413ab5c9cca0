#include "management/core/PasswordBox.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

void makePasswordBox(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Every character GBK writes in two bytes is outside ASCII; the quotes would break the SQL of
    // the till's older copies of the table.
    static const QRegularExpression allowed(QStringLiteral("[^\"'\\x{80}-\\x{10FFFF}]*"));
    box->setValidator(new QRegularExpressionValidator(allowed, box));
}
