/*
 * Builds the text for an unexpected query failure and shows it to the stock print forms in an
 * information box with one OK button, titled with the window's caption.
 */
#include "management/stock/StockPrintForm.h"

#include "platform/db/Error.h"
#include "platform/ui/Ui.h"

namespace stock {

QString queryFailureText(int number, const QString &description)
{
    return QStringLiteral("未知错误：\r\n\r\n错误信息：") + db::errorDetail(number, description);
}

void StockPrintForm::tellFailure(int number, const QString &description)
{
    ui::message(this, queryFailureText(number, description), ui::boxTitle(windowTitle()), ui::Buttons::Ok,
                ui::Icon::Information);
}

} // namespace stock
