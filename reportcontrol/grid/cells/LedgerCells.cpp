// Financial cells (kinds 201-299): the ledger unit header (201), the ledger digit columns (202) and
// amounts in Chinese capital numerals (203), drawn even without text ("0"). The cell keeps its
// plain number; the ledger and the capitals are made from it at each drawing, on screen and on
// paper alike. The unit header is not edited.
#include "reportcontrol/grid/cells/LedgerCells.h"

#include "reportcontrol/grid/cells/CellFamily.h"

#include "reportcontrol/grid/CellKind.h"
#include "reportcontrol/grid/NumberFormat.h"
#include "reportcontrol/grid/TableCell.h"
#include "reportcontrol/grid/TablePainter.h"

#include <QFontMetricsF>
#include <QLine>
#include <QList>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace vorlyn {
namespace {

// An amount rounded to two decimals: sign, the decimal digits of its whole part (no leading
// zeros, "0" for none) and its tenths and hundredths.
struct Amount {
    bool negative = false;
    QString whole = QStringLiteral("0");
    int tenths = 0;
    int hundredths = 0;

    bool isZero() const { return whole == u"0" && tenths == 0 && hundredths == 0; }
};

// Adds one to a text of decimal digits.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

// Rounds on the value's shortest decimal form, so 0.995 and 1.005 round up as they read instead of
// as their binary neighbours below them.
Amount amountOf(double value)
{
    Amount a;
    if (!std::isfinite(value))
        return a;
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = (dot < 0 ? QString() : text.mid(dot + 1)) + QStringLiteral("000");
    int cents = (fraction[0].unicode() - u'0') * 10 + (fraction[1].unicode() - u'0');
    if (fraction[2] >= u'5' && ++cents == 100) {
        cents = 0;
        whole = incremented(whole);
    }
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    a.whole = whole.isEmpty() ? QStringLiteral("0") : whole;
    a.tenths = cents / 10;
    a.hundredths = cents % 10;
    a.negative = value < 0 && !a.isZero();
    return a;
}

constexpr char16_t kCapitals[] = u"零壹贰叁肆伍陆柒捌玖";

QChar capital(int digit) { return QChar(kCapitals[digit]); }
int digitAt(QStringView digits, qsizetype i) { return digits[i].unicode() - u'0'; }

// The words of a whole number (decimal digits, no leading zeros) before its 元: the 亿 part, the
// ten-thousands group and the units group, each place as the ledger books write it.
QString wholeWords(QStringView digits)
{
    QString out;
    QStringView low = digits;
    if (digits.size() > 8) {
        // Up to nine digits this is the single 亿 digit; a longer whole part gives its leading
        // digits as a number of 亿 of their own.
        const QStringView high = digits.left(digits.size() - 8);
        if (high != u"0")
            out += wholeWords(high) + u'亿';
        low = digits.right(8);
    }
    const qsizetype n = low.size();
    // Place p of a group: 0 thousands, 1 hundreds, 2 tens, 3 ones; a group may start late.
    if (n > 4) {
        const qsizetype first = 8 - n; // the ten-thousands group's first place
        int pending = 0;
        bool wrote = false;
        for (qsizetype p = first; p < 4; ++p) {
            const int d = digitAt(low, p - first);
            if (p == 0) {
                if (d) {
                    out += capital(d) + u'仟';
                    pending = 0;
                    wrote = true;
                } else {
                    pending = 1;
                }
            } else if (p < 3) {
                if (d) {
                    if (pending)
                        out += u'零';
                    out += capital(d) + (p == 1 ? u'佰' : u'拾');
                    pending = 0;
                    wrote = true;
                } else {
                    ++pending;
                }
            } else if (d) {
                if (pending)
                    out += u'零';
                out += capital(d) + u'万';
            } else if (wrote) {
                out += u'万';
            }
        }
    }
    const qsizetype unitsStart = std::max<qsizetype>(0, n - 4);
    const qsizetype first = 4 - (n - unitsStart);
    int pending = 0;
    for (qsizetype p = first; p < 4; ++p) {
        const int d = digitAt(low, unitsStart + p - first);
        if (p == 0) {
            if (d) {
                out += capital(d) + u'仟';
                pending = 0;
            } else {
                pending = 1;
            }
        } else if (d) {
            if (pending)
                out += u'零';
            out += capital(d);
            if (p < 3)
                out += p == 1 ? u'佰' : u'拾';
            pending = 0;
        } else {
            ++pending;
        }
    }
    return out;
}

struct LedgerColumn {
    char16_t label;
    enum Rule { Thin, Thick, Red, None } rule;
};

// From the right: 分 to 亿, with the rule at each column's left edge.
constexpr LedgerColumn kColumns[kLedgerColumns] = {
    {u'分', LedgerColumn::Thin}, {u'角', LedgerColumn::Red},   {u'元', LedgerColumn::Thin},
    {u'十', LedgerColumn::Thin}, {u'百', LedgerColumn::Thick}, {u'千', LedgerColumn::Thin},
    {u'万', LedgerColumn::Thin}, {u'十', LedgerColumn::Thick}, {u'百', LedgerColumn::Thin},
    {u'千', LedgerColumn::Thin}, {u'亿', LedgerColumn::None},
};

QPen rulePen(LedgerColumn::Rule rule)
{
    static const QColor blue(30, 40, 119);
    switch (rule) {
    case LedgerColumn::Thin: return QPen(blue, 0);
    case LedgerColumn::Thick: return QPen(blue, 2);
    case LedgerColumn::Red: return QPen(QColor(255, 0, 0), 2);
    case LedgerColumn::None: break;
    }
    return QPen(Qt::NoPen);
}

// Draws the columns of rect from the right: the rules, grouped by pen, then the characters, each
// centred in its column (null: none). A run of characters of one width (digits, the unit labels) is
// drawn as one text spaced to the column width: one text run instead of eleven on screen and paper.
template<typename CharOf>
void drawLedger(QPainter &painter, const QRect &rect, CharOf charOf)
{
    const int right = rect.x() + rect.width();
    const int count = LedgerColumnCount(rect.x(), right);
    if (count == 0)
        return;
    const QPen textPen = painter.pen();
    QList<QLine> rules[3]; // thin, thick, red
    for (int k = 1; k <= count; ++k) {
        const int x = right - kLedgerColumnWidth * k;
        if (const LedgerColumn::Rule rule = kColumns[k - 1].rule; rule != LedgerColumn::None)
            rules[rule].append(QLine(x, rect.top(), x, rect.bottom()));
    }
    // On screen a rule is the column of pixels it covers (two wide: the one left of its line too),
    // filled rather than stroked; paper keeps the thin rule one device pixel wide.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    if (!raster && !rules[LedgerColumn::Thin].isEmpty()) {
        painter.setPen(rulePen(LedgerColumn::Thin));
        painter.drawLines(rules[LedgerColumn::Thin]);
        painter.setPen(textPen);
    }
    for (LedgerColumn::Rule rule : {LedgerColumn::Thin, LedgerColumn::Thick, LedgerColumn::Red}) {
        const int width = rule == LedgerColumn::Thin ? 1 : 2;
        if (rule == LedgerColumn::Thin && !raster)
            continue;
        const QColor colour = rulePen(rule).color();
        for (const QLine &line : std::as_const(rules[rule]))
            painter.fillRect(QRect(line.x1() + 1 - width, line.y1(), width, line.y2() - line.y1() + 1), colour);
    }

    // The characters from the leftmost column on; runs end at an empty column.
    const QFont font = painter.font();
    const QFontMetricsF metrics(font, painter.device());
    const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    QString run;
    int runStart = 0; // column k of the run's first character
    qreal advance = -1;
    bool even = true;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        const int left = right - kLedgerColumnWidth * runStart;
        if (even) {
            QFont spaced = font;
            spaced.setLetterSpacing(QFont::AbsoluteSpacing, kLedgerColumnWidth - advance);
            painter.setFont(spaced);
            painter.drawText(QPointF(left + (kLedgerColumnWidth - advance) / 2, baseline), run);
            painter.setFont(font);
        } else {
            for (int i = 0; i < run.size(); ++i) {
                const qreal w = metrics.horizontalAdvance(run[i]);
                painter.drawText(QPointF(left + kLedgerColumnWidth * i + (kLedgerColumnWidth - w) / 2, baseline), QString(run[i]));
            }
        }
        run.clear();
        advance = -1;
        even = true;
    };
    for (int k = count; k >= 1; --k) {
        const QChar ch = charOf(k);
        if (ch.isNull()) {
            flush();
            continue;
        }
        const qreal w = metrics.horizontalAdvance(ch);
        if (run.isEmpty()) {
            runStart = k;
            advance = w;
        } else if (w != advance) {
            even = false;
        }
        run += ch;
    }
    flush();
}

class LedgerCells final : public CellFamily {
public:
    QString name() const override { return QStringLiteral("ledger"); }

    void paint(const CellPaint &p) const override
    {
        if (p.cell.m_bCovered)
            return;
        CellText text{p.cell.m_strText};
        text.zeroWhenEmpty = true;
        const QRect rect = p.rect;
        switch (p.cell.m_nKind) {
        case CellKind::CapitalAmount: text.shown = AmountToCapitals; break;
        case CellKind::LedgerHeader:
            text.form = [rect](QPainter &painter, const QString &) { DrawLedgerHeader(painter, rect); };
            break;
        case CellKind::LedgerDigits:
            text.form = [rect](QPainter &painter, const QString &amount) { DrawLedgerDigits(painter, rect, amount); };
            break;
        default: break;
        }
        p.table.drawCellText(p, text);
    }

    bool drawnWhenEmpty(bool) const override { return true; }

    CellEditorKind preferredEditor(const TableCell &cell) const override
    {
        return cell.m_nKind == CellKind::LedgerHeader ? CellEditorKind::None : CellEditorKind::Text;
    }
};

} // namespace

int LedgerColumnCount(int left, int right)
{
    const int width = right - left;
    return width <= 0 ? 0 : std::min(kLedgerColumns, (width - 1) / kLedgerColumnWidth);
}

QString LedgerDigitText(const QString &text)
{
    const Amount a = amountOf(leadingNumber(text));
    return (a.negative ? QStringLiteral("-") : QString()) + a.whole + QChar(u'0' + a.tenths) + QChar(u'0' + a.hundredths);
}

QString AmountToCapitals(const QString &text)
{
    if (text.isEmpty())
        return {};
    const Amount a = amountOf(leadingNumber(text));
    if (a.isZero())
        return QStringLiteral("零元整");
    QString tail;
    if (a.tenths == 0 && a.hundredths == 0)
        tail = QStringLiteral("整");
    else if (a.tenths == 0)
        tail = u'零' + capital(a.hundredths) + u'分';
    else if (a.hundredths == 0)
        tail = capital(a.tenths) + QStringLiteral("角整");
    else
        tail = capital(a.tenths) + u'角' + capital(a.hundredths) + u'分';
    const QString body = a.whole == u"0" ? QString() : wholeWords(a.whole) + u'元';
    return (a.negative ? QStringLiteral("负") : QString()) + body + tail;
}

QString DigitToCapital(const QString &text)
{
    const double value = std::trunc(leadingNumber(text));
    return value >= 1 && value <= 9 ? QString(capital(int(value))) : QString();
}

void DrawLedgerHeader(QPainter &painter, const QRect &rect)
{
    drawLedger(painter, rect, [](int k) { return QChar(kColumns[k - 1].label); });
}

void DrawLedgerDigits(QPainter &painter, const QRect &rect, const QString &text)
{
    const QString digits = LedgerDigitText(text);
    drawLedger(painter, rect, [&digits](int k) {
        if (k > digits.size())
            return QChar();
        const QChar ch = digits[digits.size() - k];
        return ch.isLetter() ? QChar() : ch;
    });
}

const CellFamily &ledgerCells()
{
    static const LedgerCells family;
    return family;
}

} // namespace vorlyn
