// The formula evaluator of the report grid: cuts a formula into a flat list of operands at its
// separators, reduces brackets and table functions innermost first, then computes products and
// quotients before sums. Short-lived: one per evaluation. It never yields an error text.
#pragma once

#include "reportcontrol/grid/model/TableCell.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace vorlyn {

class CellTable;

// The number a text starts with: blanks skipped, a sign, digits with a decimal point and an
// exponent, read the same whatever the locale; no hexadecimal, infinity or not-a-number words.
// 0 when the text does not start with a number. `consumed` gets the characters read (0: none).
double formulaValue(QStringView text, qsizetype *consumed = nullptr);

// A cell reference of a formula: a text starting with a letter and holding a digit, split at its
// first digit into column letters and row number. The column is -1 for letters no column bears.
bool splitFormulaReference(QStringView text, int &row, int &col);

class CCalcFormula {
public:
    // The owner gives the cell texts and the group totals; null reads every cell as empty.
    explicit CCalcFormula(CellTable *owner, const QString &formula = QString());
    virtual ~CCalcFormula();
    CCalcFormula(const CCalcFormula &) = delete;
    CCalcFormula &operator=(const CCalcFormula &) = delete;

    // Cuts the formula into its operands; a leading "=" (after blanks) is dropped, so "=A1+B1" is
    // the formula A1+B1.
    bool Tokenize(const QString &formula);
    QString Evaluate(const QString &formula);
    void ReduceBrackets();
    QString CallFunction(const QString &name, const QString &arguments);
    QString EvaluateTokens(QList<FormulaToken> tokens) const;
    // Puts the cell at (row, col) into the link list of every cell the formula reads.
    void RegisterLinks(int row, int col, const QString &formula);

    const QList<FormulaToken> &Tokens() const { return tokens_; }

    static bool isSeparator(QChar ch);

private:
    // The value of a list without brackets, before it is shown with six decimals.
    double evaluateValue(QList<FormulaToken> tokens) const;
    QString cellText(int row, int col) const;
    // The value of a cell's text, read in place.
    double cellValue(int row, int col) const;
    bool inTable(int row, int col) const;

    QString formula_;
    CellTable *owner_;
    QList<FormulaToken> tokens_;
};

} // namespace vorlyn
