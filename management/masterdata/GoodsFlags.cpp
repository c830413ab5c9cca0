/*
 * Shared by the category and goods forms: the Y/N statistics list, plus the test, message and
 * rounding of the delivery fee rate box.
 */
#include "management/masterdata/GoodsFlags.h"

#include "management/forms/Widgets.h"
#include "platform/text/Number.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

QComboBox *statisticsFlagList(const QString &name)
{
    auto *box = forms::named<QComboBox>(name);
    box->addItems({QStringLiteral("Y - 参与统计"), QStringLiteral("N - 不参与统计")});
    return box;
}

const QString FeeRateRefused = QStringLiteral("送货服务费率输入错误！\r\n\r\n服务费率不能小于零。");

bool feeRateAccepted(const QLineEdit *box) { return text::leadingNumber(box->text()) >= 0; }

// For example "0.456" gives 45.6, rounded to 46, and is stored as 0.46.
double typedFeeRate(const QLineEdit *box) { return std::round(text::leadingNumber(box->text()) * 100.0) / 100.0; }
