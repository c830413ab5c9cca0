/*
 * Reads a PDF file whole and rewrites, in each "begincmap" … "endcmap" map that names "(UCS)", the
 * four-digit destination codes of its bfchar and bfrange sections whose character drawnCharacter
 * turns into another one. Each code is overwritten by four new hex digits, so the file's length
 * and every offset in it stay as they were. Entries reads a section token by token, mendSection
 * pairs sources with destinations, and mendSections walks the sections of one kind within a map.
 * MendPdfTextMap chains them and writes the file back only when a code changed.
 */
#include "reportcontrol/grid/paint/PdfTextMap.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>

#include <utility>

namespace vorlyn {

namespace {

// The ideographs that the system's CJK faces (Noto CJK SC) draw with the glyphs of these radicals,
// where the compatibility decomposition gives none or another one.
constexpr std::pair<char16_t, char16_t> kRadicalIdeographs[] = {
    {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E85, 0x4EBB}, {0x2E89, 0x5202}, {0x2E8B, 0x353E}, {0x2E8E, 0x5140},
    {0x2E8F, 0x5C23}, {0x2E90, 0x5C22}, {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E95, 0x5F50},
    {0x2E96, 0x5FC4}, {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD},
    {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA8, 0x72AD},
    {0x2EAB, 0x7F52}, {0x2EAD, 0x793B}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBE, 0x8279}, {0x2EC1, 0x864E}, {0x2EC2, 0x8864},
    {0x2EC3, 0x8980}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2}, {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66},
    {0x2ECC, 0x8FB6}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578}, {0x2ED3, 0x957F}, {0x2ED4, 0x95E8},
    {0x2ED6, 0x961D}, {0x2ED8, 0x9752}, {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE},
    {0x2EDD, 0x98DF}, {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C},
    {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4}, {0x2EEA, 0x9EFE},
    {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EEE, 0x9F7F}, {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C},
    {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F}, {0x2F3E, 0x6237},
};

// The character a glyph named by `c` in the map stands for in the text drawn.
char16_t drawnCharacter(char16_t c)
{
    // A tab's glyph stands for a blank in the drawn text.
    if (c == u'\t')
        return u' ';
    // The table is searched first, so its entries win over the decomposition below, also for a
    // radical inside the Kangxi block.
    for (const auto &[radical, ideograph] : kRadicalIdeographs)
        if (radical == c)
            return ideograph;
    // This is the Kangxi Radicals block, which NFKC normalization maps to a unified ideograph.
    if (c >= 0x2F00 && c <= 0x2FDF) {
        // A Kangxi radical: its compatibility decomposition is the ideograph.
        const QString ideograph = QString(QChar(c)).normalized(QString::NormalizationForm_KC);
        // A result of more than one UTF-16 unit would not fit the four digits of a code, so the
        // radical is kept.
        if (ideograph.size() == 1)
            return ideograph[0].unicode();
    }
    // Any other character is returned unchanged, which mend treats as nothing to do.
    return c;
}

// Returns -1 for any byte that is no hex digit; that ends the digits of a code.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The map's entries between its keywords, read token by token: a code <XXXX>, "[" or "]".
class Entries {
public:
    // The reader works on the caller's buffer through a reference, between from and the exclusive
    // end to.
    Entries(QByteArray &pdf, qsizetype from, qsizetype to) : pdf_(pdf), at_(from), to_(to) {}

    enum class Kind { Code, Open, Close, End };
    struct Token {
        Kind kind = Kind::End;
        qsizetype at = 0; // of a code: the first of its digits
        int length = 0;   // of a code: its digits
        int value = -1;   // of a code of four digits
    };

    // Bytes that are none of '<', '[' or ']' (white space, for instance) are skipped. End is
    // returned once the section's end is reached.
    Token next()
    {
        while (at_ < to_) {
            const char c = pdf_.at(at_);
            if (c == '[' || c == ']') {
                ++at_;
                return {c == '[' ? Kind::Open : Kind::Close, at_ - 1};
            }
            if (c != '<') {
                ++at_;
                continue;
            }
            // The code's position is that of its first digit, just past the '<'.
            Token t{Kind::Code, at_ + 1};
            qsizetype end = t.at;
            while (end < to_ && hexValue(pdf_.at(end)) >= 0)
                ++end;
            t.length = int(end - t.at);
            // Only codes of exactly four digits get a value. Two-digit sources and longer
            // destinations keep -1 and are never rewritten. For example, "<0009>" gives the value
            // 9.
            if (t.length == 4) {
                t.value = 0;
                for (qsizetype i = t.at; i < end; ++i)
                    t.value = t.value * 16 + hexValue(pdf_.at(i));
            }
            // Reading resumes past the byte that follows the digits, normally the closing '>'.
            at_ = end + 1;
            return t;
        }
        return {};
    }

    // Writes the character a destination code stands for over it; true when it changed.
    bool mend(const Token &code)
    {
        // Brackets, End, and codes without a four-digit value are left untouched.
        if (code.kind != Kind::Code || code.value < 0)
            return false;
        const char16_t drawn = drawnCharacter(char16_t(code.value));
        if (drawn == code.value)
            return false;
        static const char digits[] = "0123456789ABCDEF";
        // Writes the digits high nibble first, in upper case, over the old four. Continuing the
        // example, 9 becomes the blank 0x20 and is written as "0020".
        for (int i = 0; i < 4; ++i)
            pdf_[code.at + i] = digits[(drawn >> (12 - 4 * i)) & 0xF];
        return true;
    }

    // Whether a linear range's destinations would change.
    static bool rangeNeedsMending(int first, int count)
    {
        // A linear range maps its k-th source to first + k, so each of those destinations is
        // checked.
        for (int i = 0; i < count; ++i)
            if (drawnCharacter(char16_t(first + i)) != first + i)
                return true;
        return false;
    }

private:
    QByteArray &pdf_;
    qsizetype at_;
    qsizetype to_;
};

// Mends the entries of one section ("beginbfchar" … "endbfchar" or "beginbfrange" … "endbfrange").
bool mendSection(QByteArray &pdf, qsizetype from, qsizetype to, bool ranges)
{
    Entries entries(pdf, from, to);
    bool changed = false;
    for (;;) {
        const Entries::Token source = entries.next();
        // Any token other than a code ends the section, including End at the section's close.
        if (source.kind != Entries::Kind::Code)
            return changed;
        if (!ranges) {
            // mend is called before the `||`, so it still runs when an earlier entry already
            // changed something.
            changed = entries.mend(entries.next()) || changed;
            continue;
        }
        // A bfrange entry holds a low source, a high source, and then either an array of
        // destinations or one starting destination.
        const Entries::Token last = entries.next();
        const Entries::Token target = entries.next();
        // In the array form, each destination is mended on its own until ']' ends the loop.
        if (target.kind == Entries::Kind::Open) {
            for (Entries::Token t = entries.next(); t.kind == Entries::Kind::Code; t = entries.next())
                changed = entries.mend(t) || changed;
        } else if (source.value >= 0 && source.value == last.value) {
            changed = entries.mend(target) || changed;
        } else if (target.value >= 0 && source.value >= 0 && last.value >= source.value
                   && Entries::rangeNeedsMending(target.value, last.value - source.value + 1)) {
            qWarning("the PDF's text map keeps a range of %d glyphs it cannot rewrite in place",
                     last.value - source.value + 1);
        }
    }
}

bool mendSections(QByteArray &pdf, qsizetype from, qsizetype to, QByteArrayView begin, QByteArrayView end, bool ranges)
{
    bool changed = false;
    // The search starts at from and resumes at each section's end keyword, so sections of one kind
    // are taken in order.
    for (qsizetype at = pdf.indexOf(begin, from); at >= 0 && at < to; at = pdf.indexOf(begin, at)) {
        const qsizetype stop = pdf.indexOf(end, at);
        // A begin keyword that has no end keyword inside the map stops the walk.
        if (stop < 0 || stop > to)
            break;
        // The section's entries start right after its begin keyword.
        changed = mendSection(pdf, at + begin.size(), stop, ranges) || changed;
        at = stop;
    }
    return changed;
}

} // namespace

bool MendPdfTextMap(const QString &path)
{
    QFile in(path);
    // A file that cannot be opened counts as a failure.
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = in.readAll();
    in.close();
    bool changed = false;
    // Each map is searched from its "begincmap", and the next search resumes at its "endcmap".
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0; at = pdf.indexOf("begincmap", at)) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0)
            break;
        // Only the maps to Unicode; Qt writes them uncompressed.
        const qsizetype unicode = pdf.indexOf("(UCS)", at);
        // "(UCS)" must lie inside this map; maps without it are skipped.
        if (unicode >= 0 && unicode < end) {
            changed = mendSections(pdf, at, end, "beginbfchar", "endbfchar", false) || changed;
            changed = mendSections(pdf, at, end, "beginbfrange", "endbfrange", true) || changed;
        }
        at = end;
    }
    // An unchanged file is not written again and counts as success.
    if (!changed)
        return true;
    QSaveFile out(path);
    // QSaveFile replaces the file only on commit, so a short write leaves the old file in place
    // and returns false.
    return out.open(QIODevice::WriteOnly) && out.write(pdf) == pdf.size() && out.commit();
}

} // namespace vorlyn
