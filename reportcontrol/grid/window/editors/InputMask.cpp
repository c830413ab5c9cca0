#include "reportcontrol/grid/window/editors/InputMask.h"

#include <optional>

namespace vorlyn {

bool CheckBrackets(const QString &mask)
{
    int depth = 0;
    for (QChar c : mask) {
        if (c == u'[')
            ++depth;
        else if (c == u']')
            --depth;
        if (depth < 0 || depth > 1)
            return false;
    }
    return depth == 0;
}

namespace {

// A range bound is one single-byte character of the report's code page; two of them compare as
// signed bytes, so only the ASCII characters make ranges.
bool rangeBound(QChar c) { return c.unicode() < 0x80; }

// The set between "[" and "]": characters accumulate; the last one waits, since a "-" after it
// makes it the start of a range.
class SetReader {
public:
    // False: a "-" with nothing before it.
    bool dash()
    {
        if (rangePending_)
            return character(u'-');
        if (!held_)
            return false;
        rangePending_ = true;
        return true;
    }

    bool character(QChar c)
    {
        if (rangePending_) {
            rangePending_ = false;
            const QChar from = *held_;
            if (rangeBound(from) && rangeBound(c) && qint8(from.unicode()) <= qint8(c.unicode()))
                for (char16_t u = from.unicode(); u <= c.unicode(); ++u)
                    chars_ += QChar(u);
            // A "-" right after a completed range starts the next one at its last character.
            held_ = c;
            heldAdded_ = true;
            return true;
        }
        commitHeld();
        held_ = c;
        heldAdded_ = false;
        return true;
    }

    // "]": a range still pending never completes, and its start is not added either.
    QString close()
    {
        if (!rangePending_)
            commitHeld();
        return chars_;
    }

private:
    void commitHeld()
    {
        if (held_ && !heldAdded_)
            chars_ += *held_;
        held_.reset();
    }

    QString chars_;
    std::optional<QChar> held_;
    bool heldAdded_ = false;
    bool rangePending_ = false;
};

} // namespace

bool SetValidChars(const QString &mask, std::vector<MaskPosition> &positions)
{
    positions.clear();
    std::optional<SetReader> set;
    auto add = [&](MaskPosition p) {
        if (int(positions.size()) >= kMaxMaskPositions)
            return false;
        positions.push_back(std::move(p));
        return true;
    };
    for (qsizetype i = 0; i < mask.size(); ++i) {
        QChar c = mask.at(i);
        if (!set) {
            if (c == u'[')
                set.emplace();
            else if (!add({QString(c), true}))
                return positions.clear(), false;
            continue;
        }
        bool escaped = false;
        if (c == u'\\' && i + 1 < mask.size()) {
            c = mask.at(++i);
            escaped = true;
        }
        bool ok = true;
        if (c == u']') {
            ok = add({set->close(), false});
            set.reset();
        } else if (c == u'[') {
            // Never an allowed character.
        } else if (c == u'-' && !escaped) {
            ok = set->dash();
        } else {
            ok = set->character(c);
        }
        if (!ok)
            return positions.clear(), false;
    }
    return true;
}

QString ParseMask(const QString &mask, std::vector<MaskPosition> &positions)
{
    positions.clear();
    if (!CheckBrackets(mask))
        return kMaskBracketsFailed;
    if (!SetValidChars(mask, positions))
        return kMaskCharsFailed;
    return {};
}

QString ShowMaskedText(const std::vector<MaskPosition> &positions, const QString &value)
{
    QString shown;
    qsizetype next = 0;
    for (const MaskPosition &p : positions) {
        if (p.literal) {
            shown += p.chars.at(0);
        } else if (next < value.size()) {
            const QChar c = value.at(next++);
            shown += p.allows(c) ? c : MaskPosition::kPrompt;
        } else {
            shown += MaskPosition::kPrompt;
        }
    }
    return shown;
}

} // namespace vorlyn
