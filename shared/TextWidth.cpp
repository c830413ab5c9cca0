/*
 * Walks a text one character at a time, taking a surrogate pair as one character and getting its
 * display width from the GBK width function. Cutting, column ranges and centring are built on that
 * walk. Padding repeats a single fill character. ReplaceAll rewrites the text until no occurrence
 * is left, with a step limit that ends the rewriting.
 */
#include "shared/TextWidth.h"

#include "platform/text/Gbk.h"

#include <algorithm>

namespace helpers {
namespace {

// One character of a text: a surrogate pair counts as one.
struct Char {
    // pos and len count UTF-16 units in the text; width counts display columns.
    qsizetype pos;
    qsizetype len;
    int width;
};

template <typename F>
void forEachChar(const QString &text, F &&f)
{
    for (qsizetype i = 0; i < text.size();) {
        char32_t ch = text.at(i).unicode();
        qsizetype len = 1;
        // A surrogate without its partner is walked as a character of its own, with whatever width
        // charWidth gives its code.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        // The callback returns false to end the walk early.
        if (!f(Char{i, len, text::charWidth(ch)}))
            return;
        i += len;
    }
}

// The first character of fill (a whole surrogate pair), or a blank for an empty fill.
QString fillChar(const QString &fill)
{
    if (fill.isEmpty())
        return QStringLiteral(" ");
    return fill.left(fill.at(0).isHighSurrogate() && fill.size() > 1 ? 2 : 1);
}

QString padding(int columns, const QString &fill) { return fillChar(fill).repeated(std::max(columns, 0)); }

} // namespace

int DisplayWidth(const QString &text) { return text::displayWidth(text); }

QString CutToWidth(const QString &text, int w)
{
    qsizetype end = 0;
    int width = 0;
    forEachChar(text, [&](const Char &c) {
        if (width + c.width > w)
            return false;
        width += c.width;
        end = c.pos + c.len;
        return true;
    });
    return text.left(end);
}

QString FitToWidth(const QString &text, int w)
{
    w = std::max(w, 0);
    const QString cut = CutToWidth(text, w);
    // For "a中" in 2 columns the cut is "a" (width 1), because "中" would end at column 3, so one
    // blank fills the straddled column.
    return cut + QString(w - DisplayWidth(cut), QLatin1Char(' '));
}

QString PadRight(const QString &text, int w, const QString &fill)
{
    return text + padding(w - DisplayWidth(text), fill);
}

QString PadLeft(const QString &text, int w, const QString &fill)
{
    return padding(w - DisplayWidth(text), fill) + text;
}

QString CenterText(const QString &text, int w, const QString &fill)
{
    // A negative difference becomes 0, so a text that is too wide comes back unpadded; for d = 5
    // the left gets 2 copies and the right 3.
    const int d = std::max(w - DisplayWidth(text), 0);
    const int left = d / 2;
    return padding(left, fill) + text + padding(d - left, fill);
}

QString MidByWidth(const QString &text, int s, int w, const QString &rule)
{
    const QString r = rule.toUpper();
    QString result;
    int end = 0;
    int taken = 0;
    forEachChar(text, [&](const Char &c) {
        // end is the column where this character ends. A single-width character ending at s or
        // later is in range. A double-width one ending exactly at s begins at s - 1, which "L"
        // takes and "R" leaves out.
        end += c.width;
        bool inRange;
        if (c.width == 1)
            inRange = end >= s;
        else if (r == QLatin1String("L"))
            inRange = end >= s;
        else if (r == QLatin1String("R"))
            inRange = end > s;
        else
            inRange = false;
        if (!inRange)
            return true;
        taken += c.width;
        // taken includes this character, so a double-width character ending one column past the
        // range stops the walk and is left out.
        if (taken > w)
            return false;
        result += QStringView(text).mid(c.pos, c.len);
        return true;
    });
    return result;
}

QString ReplaceAll(const QString &text, const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return text;
    if (replacement.contains(search))
        return QString(text).replace(search, replacement);

    // Before a found occurrence the text holds none, so a new one can start no earlier than
    // search.size() - 1 characters before the replacement: searching on from there finds the same
    // first occurrence as searching again from the start.
    const qsizetype limit = 8 * (text.size() + 8);
    QString current = text;
    qsizetype from = 0;
    for (qsizetype steps = 0;; ++steps) {
        const qsizetype p = current.indexOf(search, from);
        if (p < 0)
            return current;
        if (steps == limit)
            return QString(text).replace(search, replacement);
        current.replace(p, search.size(), replacement);
        // For "aab" with "ab" -> "b", the match at 1 gives "ab" and the search resumes at max(0, 1
        // - 2 + 1) = 0, where it finds the new "ab" and gives "b".
        from = std::max<qsizetype>(0, p - search.size() + 1);
    }
}

} // namespace helpers
