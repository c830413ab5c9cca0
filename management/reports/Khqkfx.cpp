/*
 * Takes a lower and an upper bound of what customers owe and opens Khqkfx2, which reads both
 * bounds back from this form when it prepares.
 */
#include "management/reports/Khqkfx.h"

#include "management/forms/Widgets.h"
#include "management/reports/Khqkfx2.h"
#include "shared/EnterChain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Khqkfx::Khqkfx(QWidget *parent) : reports::CriteriaForm(QStringLiteral("Khqkfx"), QStringLiteral("客户高额欠款分析"), parent)
{
    txtXx_ = textBox(QStringLiteral("txtXx"));
    txtSx_ = textBox(QStringLiteral("txtSx"));
    addButtons(QStringLiteral("cmdCx(0)"), QStringLiteral("确定(&O)"), QStringLiteral("cmdCx(1)"), QStringLiteral("退出(&X)"));
    // A heading row with no widget.
    addRow(QStringLiteral("请输入欠款统计条件"), QList<QWidget *>{});
    addRow(QStringLiteral("欠款下限"), txtXx_);
    addRow(QStringLiteral("欠款上限"), txtSx_);
    // Enter moves from the lower bound to the upper bound, then to OK.
    enterChain().add(txtXx_).add(txtSx_).finishOn(okButton());
    finishLayout();
}

double Khqkfx::lowerBound() const { return forms::numberIn(txtXx_); }

double Khqkfx::upperBound() const { return forms::numberIn(txtSx_); }

void Khqkfx::query()
{
    // The result window is a stack object that reads the bounds back through its reference to this
    // form.
    Khqkfx2 result(*this);
    showResult(result);
}
