// What the print forms of the stock and goods queries share beyond the report print path: their
// failures told as "未知错误：" with the error's number and description, titled with the query's
// caption, and the print form never shown half-filled.
#pragma once

#include "management/reports/QueryForms.h"

namespace stock {

// "未知错误：" + CR LF CR LF + "错误信息：[number][description]".
QString queryFailureText(int number, const QString &description);

class StockPrintForm : public reports::PrintForm {
    Q_OBJECT
protected:
    using reports::PrintForm::PrintForm;
    void tellFailure(int number, const QString &description) override;
};

} // namespace stock
