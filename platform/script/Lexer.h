// Lexer: VBScript source text to tokens, with the line and column of each (both from 0). Comments
// and line continuations are dropped; keywords are recognised without regard to case.
#pragma once

#include "platform/com/Variant.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace script {

enum class Keyword : quint8 {
    None,
    And, ByRef, ByVal, Call, Case, Class, Const, Dim, Do, Each, Else, ElseIf, Empty, End, Eqv, Erase,
    Error, Exit, Explicit, False, For, Function, Get, GoTo, If, Imp, In, Is, Let, Loop, Me, Mod, New,
    Next, Not, Nothing, Null, On, Option, Or, Preserve, Private, Property, Public, ReDim, Resume,
    Select, Set, Step, Stop, Sub, Then, To, True, Until, Wend, While, With, Xor,
    // A word the language keeps for itself without a use (As, Boolean, Byte, Currency, Integer):
    // it names nothing.
    Reserved,
};

enum class TokenKind : quint8 {
    Identifier, // also a keyword: `keyword` says which
    Number,     // `value` holds an Integer, Long or Double
    String,
    Date,
    Operator, // `op`
    NewLine,
    Colon,
    End,
};

enum class Op : quint8 {
    None,
    Plus, Minus, Star, Slash, Backslash, Caret, Ampersand,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    LParen, RParen, Comma, Dot,
};

struct Token {
    TokenKind kind = TokenKind::End;
    Keyword keyword = Keyword::None;
    Op op = Op::None;
    QString text; // the identifier as written, or the string's value
    com::Variant value;
    int line = 0;
    int column = 0;
    bool spaceBefore = false; // a blank or the start of the line stands right before it
};

// Splits the text; throws CompileError at the first character that starts no token.
std::vector<Token> tokenize(const QString &source, int startLine);

// The lines of a text, split at CR LF, CR or LF, as the lexer counts them.
QStringList splitLines(const QString &source);

// The keyword an identifier names, None for an ordinary name.
Keyword keywordOf(QStringView word);

} // namespace script
