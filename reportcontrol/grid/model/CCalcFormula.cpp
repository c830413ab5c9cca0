#include "reportcontrol/grid/model/CCalcFormula.h"

#include "reportcontrol/grid/model/CellNames.h"
#include "reportcontrol/grid/model/CellTable.h"

#include "platform/text/Number.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace vorlyn {
namespace {

bool isBlank(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\v' || ch == u'\f' || ch == u'\r';
}

bool isDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }
using names::isAsciiLetter;

bool isBlankText(QStringView text)
{
    for (QChar ch : text)
        if (!isBlank(ch))
            return false;
    return true;
}

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// Intermediate results travel as text between the steps; the shortest text that reads back as the
// same double keeps them at full precision (1/3*3 is 1, not 0.999999).
QString exactText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The operand that starts at index k: blank operands ended by + or - in front of it are signs of
// it (2*-3 is -6, 2--3 is 5). `k` moves to the operand that holds the number.
double signedOperand(const QList<FormulaToken> &tokens, qsizetype &k)
{
    double sign = 1;
    while (k + 1 < tokens.size() && (tokens[k].op == '+' || tokens[k].op == '-') && isBlankText(tokens[k].text)) {
        if (tokens[k].op == '-')
            sign = -sign;
        ++k;
    }
    return sign * formulaValue(tokens[k].text);
}

// The arguments of a table function, read as a range ("A1:B3"), a list ("A1,B2,7") or one item.
struct Arguments {
    bool isRange = false;
    bool rangeValid = false; // both corners are cell references
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    QStringList items;

    explicit Arguments(const QString &text)
    {
        const qsizetype colon = text.indexOf(u':');
        if (colon >= 0) {
            isRange = true;
            rangeValid = splitFormulaReference(QStringView(text).left(colon), r1, c1)
                && splitFormulaReference(QStringView(text).mid(colon + 1), r2, c2);
        } else {
            items = text.split(u',');
        }
    }
    bool inOrder() const { return rangeValid && r1 <= r2 && c1 <= c2; }
};

// What a list or single item gives a function: the cell references, and those values that take
// part (cells in the table and plain numbers).
struct ItemValues {
    QList<double> values;
    qint64 references = 0;
};

} // namespace

double formulaValue(QStringView text, qsizetype *consumed)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    // Only digits, a point, a sign and an exponent reach the conversion, in the C locale: no
    // hexadecimal form, no infinity or not-a-number word, no comma as a decimal point.
    std::string number;
    const auto take = [&](QChar ch) { number += char(ch.unicode()); };
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            take(text[i]);
        ++i;
    }
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        take(text[i]);
    if (i < n && text[i] == u'.') {
        take(text[i++]);
        for (; i < n && isDigit(text[i]); ++i, ++digits)
            take(text[i]);
    }
    if (digits == 0) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        qsizetype end = j;
        while (end < n && isDigit(text[end]))
            ++end;
        if (end > j) {
            for (qsizetype k = i; k < end; ++k)
                take(text[k]);
            i = end;
        }
    }
    if (consumed)
        *consumed = i;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc() && end == number.data() + number.size())
        return value;
    // Beyond the range of a double: the C library's answer (infinity or 0) in the C locale.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

bool splitFormulaReference(QStringView text, int &row, int &col)
{
    if (text.isEmpty() || !isAsciiLetter(text[0]))
        return false;
    qsizetype digit = 0;
    while (digit < text.size() && !isDigit(text[digit]))
        ++digit;
    if (digit == text.size())
        return false;
    // Letters that no column bears ("AAA", "BA", "A_") name a cell outside every table.
    col = names::lettersToColumn(text.left(digit).toString().toUpper());
    qint64 number = 0;
    for (qsizetype i = digit; i < text.size() && isDigit(text[i]); ++i) {
        number = number * 10 + (text[i].unicode() - u'0');
        if (number > std::numeric_limits<int>::max()) {
            number = std::numeric_limits<int>::max();
            break;
        }
    }
    row = int(number);
    return true;
}

CCalcFormula::CCalcFormula(CellTable *owner, const QString &formula) : formula_(formula), owner_(owner) {}

CCalcFormula::~CCalcFormula() = default;

bool CCalcFormula::isSeparator(QChar ch)
{
    switch (ch.unicode()) {
    case u'%': case u'(': case u')': case u'*': case u'+': case u',': case u'-':
    case u'/': case u':': case u'[': case u']': case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

bool CCalcFormula::Tokenize(const QString &formula)
{
    tokens_.clear();
    // A spreadsheet user writes "=A1+B1": the leading "=" marks the text as a formula and is no
    // part of its first operand, which would otherwise read as no cell and no number (0).
    qsizetype start = 0;
    while (start < formula.size() && isBlank(formula[start]))
        ++start;
    start = start < formula.size() && formula[start] == u'=' ? start + 1 : 0;
    for (qsizetype i = start; i < formula.size(); ++i) {
        if (isSeparator(formula[i])) {
            tokens_.append({formula.mid(start, i - start), char(formula[i].unicode()), {}});
            start = i + 1;
        }
    }
    tokens_.append({formula.mid(start), '0', {}});
    return true;
}

QString CCalcFormula::Evaluate(const QString &formula)
{
    const QString text = formula.isEmpty() ? formula_ : formula;
    if (text.isEmpty())
        return QStringLiteral("0");
    Tokenize(text);
    ReduceBrackets();
    return EvaluateTokens(tokens_);
}

void CCalcFormula::ReduceBrackets()
{
    qsizetype i = 0;
    while (i + 1 < tokens_.size()) {
        if (tokens_[i].op != ')') {
            ++i;
            continue;
        }
        qsizetype j = i - 1;
        while (j >= 0 && tokens_[j].op != '(')
            --j;
        if (j < 0) {
            // A ")" that no "(" opens separates like the other signs without arithmetic meaning.
            ++i;
            continue;
        }
        QString result;
        const QString name = tokens_[j].text;
        if (!name.isEmpty()) {
            QString arguments;
            for (qsizetype k = j + 1; k <= i; ++k) {
                arguments += tokens_[k].text;
                if (k < i)
                    arguments += QChar(char16_t(quint8(tokens_[k].op)));
            }
            result = CallFunction(name, arguments);
        } else {
            QList<FormulaToken> inner = tokens_.mid(j + 1, i - j);
            inner.last().op = '0';
            // The bracket's value goes on at full precision, not in the six decimals of a result.
            result = exactText(evaluateValue(std::move(inner)));
        }
        tokens_[i + 1].text = result;
        tokens_.remove(j, i - j + 1);
        i = j;
    }
}

QString CCalcFormula::cellText(int row, int col) const
{
    if (!owner_)
        return {};
    const TableCell *cell = owner_->cellAt(row, col);
    return cell ? cell->m_strText : QString();
}

double CCalcFormula::cellValue(int row, int col) const
{
    const TableCell *cell = owner_ ? owner_->cellAt(row, col) : nullptr;
    return cell ? formulaValue(cell->m_strText) : 0;
}

bool CCalcFormula::inTable(int row, int col) const
{
    return owner_ && owner_->isValidCell(row, col);
}

QString CCalcFormula::CallFunction(const QString &name, const QString &arguments)
{
    const QString function = name.toUpper();
    if (function == u"SUMG") {
        QString key = arguments;
        key.remove(u'"');
        return owner_ ? owner_->groupTotals().value(key) : QString();
    }
    const bool sum = function == u"SUM";
    const bool max = function == u"MAX";
    const bool min = function == u"MIN";
    const bool count = function == u"COUNT";
    const bool average = function == u"AVERAGE";
    if (!sum && !max && !min && !count && !average)
        return QStringLiteral("Func");

    const Arguments args(arguments);
    if (args.isRange) {
        const qint64 area = args.inOrder() ? qint64(args.r2 - args.r1 + 1) * (args.c2 - args.c1 + 1) : 0;
        if (count)
            return QString::number(area);
        if (sum || average) {
            double total = 0;
            if (args.inOrder() && inTable(args.r1, args.c1) && inTable(args.r2, args.c2))
                for (int r = args.r1; r <= args.r2; ++r)
                    for (int c = args.c1; c <= args.c2; ++c)
                        total += cellValue(r, c);
            if (sum)
                return exactText(total);
            return exactText(area == 0 ? 0 : total / double(area));
        }
        bool first = true;
        double best = 0;
        if (args.inOrder() && owner_) {
            // Cells outside the table take no part, so the walk stays inside it.
            const int lastRow = std::min(args.r2, owner_->rowCount() - 1);
            const int lastCol = std::min(args.c2, owner_->colCount() - 1);
            for (int r = std::max(args.r1, 0); r <= lastRow; ++r)
                for (int c = std::max(args.c1, 0); c <= lastCol; ++c) {
                    const double v = cellValue(r, c);
                    if (first || (max ? v > best : v < best))
                        best = v;
                    first = false;
                }
        }
        return exactText(best);
    }

    // A list or a single item: every cell reference in the table and every plain number takes part.
    ItemValues taken;
    for (const QString &item : args.items) {
        int row = 0, col = 0;
        if (splitFormulaReference(item, row, col)) {
            ++taken.references;
            if (inTable(row, col))
                taken.values.append(cellValue(row, col));
            continue;
        }
        qsizetype used = 0;
        const QString trimmed = item.trimmed();
        const double v = formulaValue(trimmed, &used);
        if (used > 0 && used == trimmed.size())
            taken.values.append(v);
    }
    if (count)
        return QString::number(taken.references);
    if (taken.values.isEmpty())
        return QStringLiteral("0");
    double result = taken.values.first();
    for (qsizetype i = 1; i < taken.values.size(); ++i) {
        const double v = taken.values[i];
        if (sum || average)
            result += v;
        else if (max ? v > result : v < result)
            result = v;
    }
    if (average)
        result /= double(taken.values.size());
    return exactText(result);
}

double CCalcFormula::evaluateValue(QList<FormulaToken> tokens) const
{
    if (tokens.isEmpty())
        return 0;
    for (FormulaToken &token : tokens) {
        int row = 0, col = 0;
        if (splitFormulaReference(token.text, row, col))
            token.text = cellText(row, col);
    }

    // Products and quotients first, left to right: 2*3*4 chains.
    for (qsizetype i = 0; i + 1 < tokens.size();) {
        const char op = tokens[i].op;
        if (op != '*' && op != '/') {
            ++i;
            continue;
        }
        const double a = formulaValue(tokens[i].text);
        qsizetype k = i + 1;
        const double b = signedOperand(tokens, k);
        const double result = op == '*' ? a * b : (b == 0 ? 0 : a / b);
        tokens[k].text = exactText(result);
        tokens.remove(i, k - i);
    }

    // Then sums and differences; any other separator drops the operand after it.
    double result = formulaValue(tokens[0].text);
    qsizetype i = 0;
    while (i + 1 < tokens.size()) {
        const char op = tokens[i].op;
        if (op == '+' || op == '-') {
            qsizetype k = i + 1;
            const double b = signedOperand(tokens, k);
            result += op == '+' ? b : -b;
            i = k;
        } else {
            ++i;
        }
    }
    return result;
}

QString CCalcFormula::EvaluateTokens(QList<FormulaToken> tokens) const
{
    return text::formulaResult(evaluateValue(std::move(tokens)));
}

void CCalcFormula::RegisterLinks(int row, int col, const QString &formula)
{
    const QString text = formula.isEmpty() ? formula_ : formula;
    if (text.isEmpty() || !owner_)
        return;
    Tokenize(text);
    qsizetype startIndex = -1;
    int startRow = 0, startCol = 0;
    for (qsizetype k = 0; k < tokens_.size(); ++k) {
        const FormulaToken &token = tokens_[k];
        int r = 0, c = 0;
        if (token.op == '(' || !splitFormulaReference(token.text, r, c))
            continue;
        if (k > 0 && tokens_[k - 1].op == ':') {
            // The end of a range; a start that was no cell reference makes no range.
            if (startIndex == k - 1 && inTable(startRow, startCol) && inTable(r, c))
                for (int rr = startRow; rr <= r; ++rr)
                    for (int cc = startCol; cc <= c; ++cc)
                        owner_->addCellLinkNode(rr, cc, row, col, true);
        } else if (inTable(r, c)) {
            owner_->addCellLinkNode(r, c, row, col, true);
        }
        if (token.op == ':') {
            startIndex = k;
            startRow = r;
            startCol = c;
        }
    }
}

} // namespace vorlyn
