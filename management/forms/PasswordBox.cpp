#include "management/forms/PasswordBox.h"

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRegularExpressionValidator>

namespace {

// "*" for every character typed. A style rather than a style sheet, which would cut the box off
// from the font of its form.
class PasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *passwordStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new PasswordStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

namespace forms {

void makeMaskedBox(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyle(passwordStyle());
}

void makePasswordBox(QLineEdit *box)
{
    makeMaskedBox(box);
    // Every character GBK writes in two bytes is outside ASCII; the quotes would break the SQL of
    // the till's older copies of the table.
    static const QRegularExpression allowed(QStringLiteral("[^\"'\\x{80}-\\x{10FFFF}]*"));
    box->setValidator(new QRegularExpressionValidator(allowed, box));
}

} // namespace forms
