// Financial cells (kinds 201-299): the ledger unit header (201), the ledger digit columns (202) and
// amounts in Chinese capital numerals (203), drawn even without text ("0"). The cell keeps its
// plain number; the ledger and the capitals are made from it at each drawing, on screen and on
// paper alike. The unit header is not edited.
#include "reportcontrol/grid/paint/cells/LedgerCells.h"

#include "reportcontrol/grid/paint/cells/CellFamily.h"

#include "reportcontrol/grid/model/CellKind.h"
#include "reportcontrol/grid/model/NumberFormat.h"
#include "reportcontrol/grid/model/TableCell.h"
#include "reportcontrol/grid/paint/TablePainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QLine>
#include <QList>
#include <QLocale>
#include <QPaintEngine>
#include <QPainterPath>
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

// The raw font of the last font the ledger was drawn in, per thread: looked up once, not per cell.
const QRawFont &rawFontOf(const QFont &font)
{
    thread_local QFont lastFont;
    thread_local QRawFont raw;
    thread_local bool made = false;
    if (!made || (!font.isCopyOf(lastFont) && (lastFont != font || lastFont.resolveMask() != font.resolveMask()))) {
        lastFont = font;
        raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        made = true;
    }
    return raw;
}

// Draws each character centred in its column, vertically centred in rect, as one glyph run; false
// when the painter is not a raster one or the font lacks a glyph (the caller draws the text).
bool drawAsGlyphs(QPainter &painter, const QFont &font, const QString &chars, const QList<int> &columns, int right,
                  const QRect &rect)
{
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QRawFont &raw = rawFontOf(font);
    if (!raw.isValid())
        return false;
    QList<quint32> glyphs = raw.glyphIndexesForString(chars);
    if (glyphs.size() != chars.size() || glyphs.contains(0u))
        return false;
    // As a text box centres a line: the line's height (ascent and descent) in the middle.
    const qreal baseline = rect.top() + (rect.height() - (raw.ascent() + raw.descent())) / 2 + raw.ascent();
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        positions[i] = QPointF(right - kLedgerColumnWidth * columns[i] + (kLedgerColumnWidth - advances[i].x()) / 2, baseline);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

// Draws the columns of rect from the right: the rules, then the characters, each centred in its
// column (null: none).
template<typename CharOf>
void drawLedger(QPainter &painter, const QRect &rect, CharOf charOf)
{
    const int right = rect.x() + rect.width();
    const int count = LedgerColumnCount(rect.x(), right);
    if (count == 0)
        return;
    // The rules: thin, thick and red. On screen a rule is the column of pixels it covers (two wide:
    // the one left of its line too), filled rather than stroked; paper keeps the thin rule one
    // device pixel wide.
    const bool raster = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    QRect rules[3][kLedgerColumns];
    int ruleCount[3] = {};
    for (int k = 1; k <= count; ++k) {
        const int x = right - kLedgerColumnWidth * k;
        const LedgerColumn::Rule rule = kColumns[k - 1].rule;
        if (rule == LedgerColumn::None)
            continue;
        const int width = rule == LedgerColumn::Thin ? (raster ? 1 : 0) : 2;
        rules[rule][ruleCount[rule]++] = QRect(x + 1 - std::max(width, 1), rect.top(), width, rect.height());
    }
    for (LedgerColumn::Rule rule : {LedgerColumn::Thin, LedgerColumn::Thick, LedgerColumn::Red}) {
        if (ruleCount[rule] == 0)
            continue;
        if (raster) {
            const QColor colour = rulePen(rule).color();
            for (int i = 0; i < ruleCount[rule]; ++i)
                painter.fillRect(rules[rule][i], colour);
            continue;
        }
        // On paper the rules of one pen are one path: one drawing operation, not one a rule.
        QPainterPath path;
        for (int i = 0; i < ruleCount[rule]; ++i) {
            if (rule == LedgerColumn::Thin) {
                path.moveTo(rules[rule][i].left(), rect.top());
                path.lineTo(rules[rule][i].left(), rect.bottom());
            } else {
                path.addRect(rules[rule][i]);
            }
        }
        if (rule == LedgerColumn::Thin)
            painter.strokePath(path, rulePen(rule));
        else
            painter.fillPath(path, rulePen(rule).color());
    }

    // Each character centred in its column: one glyph run placed by hand, no text layout, when the
    // font has a glyph for every character; else a run of characters of one width spaced to the
    // column width, or each character on its own.
    const QFont font = painter.font();
    QString chars;
    QList<int> columns;
    for (int k = count; k >= 1; --k)
        if (const QChar ch = charOf(k); !ch.isNull()) {
            chars += ch;
            columns.append(k);
        }
    if (chars.isEmpty())
        return;
    if (drawAsGlyphs(painter, font, chars, columns, right, rect))
        return;
    const QFontMetricsF metrics(font, painter.device());
    const qreal baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    // Runs of neighbouring columns whose characters are of one width, each drawn as one text
    // spaced to the column width (one text object on paper instead of one a character).
    for (qsizetype i = 0; i < chars.size();) {
        const qreal w = metrics.horizontalAdvance(chars[i]);
        qsizetype end = i + 1;
        while (end < chars.size() && columns[end] == columns[end - 1] - 1 && metrics.horizontalAdvance(chars[end]) == w)
            ++end;
        const int left = right - kLedgerColumnWidth * columns[i];
        const QPointF at(left + (kLedgerColumnWidth - w) / 2, baseline);
        if (end - i == 1) {
            painter.drawText(at, QString(chars[i]));
        } else {
            QFont spaced = font;
            spaced.setLetterSpacing(QFont::AbsoluteSpacing, kLedgerColumnWidth - w);
            painter.setFont(spaced);
            painter.drawText(at, chars.mid(i, end - i));
            painter.setFont(font);
        }
        i = end;
    }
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
    CellClearing clearing(const TableCell &) const override { return CellClearing::Text; }
    bool takesLetters(const TableCell &) const override { return false; }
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
