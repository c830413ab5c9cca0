// The input mask of a masked text cell: which characters each position of the cell's text allows.
// Outside brackets a character is a literal position; "[...]" is one input position allowing the
// characters of the set, with ranges "a-z" and escapes "\-", "\\". Our own syntax, not Qt's input
// masks.
#pragma once

#include <QString>

#include <vector>

namespace vorlyn {

// One position of a parsed mask: a literal holds its one character, which the user cannot change
// and the caret skips; an input position allows every character of `chars`.
struct MaskPosition {
    QString chars;
    bool literal = false;

    bool allows(QChar c) const { return !literal && chars.contains(c); }
    // What the position shows while it holds nothing: the literal, or the prompt.
    QChar blank() const { return literal ? chars.at(0) : kPrompt; }

    static constexpr QChar kPrompt = u'_';
};

// A mask holds at most this many positions.
constexpr int kMaxMaskPositions = 256;

// The brackets of the mask are balanced and never nested (an empty mask passes).
bool CheckBrackets(const QString &mask);

// The positions of a mask whose brackets passed CheckBrackets; false (positions empty) when a set
// starts with "-" or the mask has more than kMaxMaskPositions positions.
bool SetValidChars(const QString &mask, std::vector<MaskPosition> &positions);

// The texts a failed mask shows in its disabled editor.
inline const QString kMaskBracketsFailed = QStringLiteral("Init failed.");
inline const QString kMaskCharsFailed = QStringLiteral("SetValidChars failed.");

// Parses a mask: the positions, or the failure text (empty on success).
QString ParseMask(const QString &mask, std::vector<MaskPosition> &positions);

// The text of a value shown through the mask: a literal position gives its character; an input
// position takes the value's next character when allowed there, else the prompt (the value's
// character is used up either way); "_" once the value is used up.
QString ShowMaskedText(const std::vector<MaskPosition> &positions, const QString &value);

} // namespace vorlyn
