// The statistics flags and the delivery fee rate as the category and goods forms edit them: the
// drop-down lists of a Yes/No flag and the rule of the fee rate box.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

// A drop-down list of a flag: "Y - 参与统计" (True) first, "N - 不参与统计" (False) second.
QComboBox *statisticsFlagList(const QString &name);

// The fee rate box refuses a negative rate with this message.
extern const QString FeeRateRefused;
bool feeRateAccepted(const QLineEdit *box);
// The rate the box stores: its number rounded to two decimals (a text that is no number gives 0).
double typedFeeRate(const QLineEdit *box);
