/*
 * Turns script source text into a vector of tokens, each with a line and column, and always ends
 * it with an End token. A private Lexer walks the text once, picking a reader by the current
 * character; each reader pushes at most one token and advances the shared position. The line
 * number and line start kept with that position give every token its place, and a CompileError
 * carries that place. keywordOf maps a word to its keyword through a table built on first use;
 * splitLines cuts text into lines with the same line-break rules; tokenize is the entry point and
 * uses a fresh Lexer for each call.
 */
#include "platform/script/Lexer.h"

#include "platform/script/DateText.h"
#include "platform/script/Errors.h"

#include <QHash>

#include <cmath>
#include <cstdlib>

namespace script {
namespace {

// Longer words and bracketed names fail with IdentifierTooLong.
constexpr int kMaxIdentifier = 255;

const QHash<QString, Keyword> &keywords()
{
    // Built once, on the first call, as a function-local static; later calls share the table.
    static const QHash<QString, Keyword> table = [] {
        const std::pair<const char *, Keyword> rows[] = {
            {"and", Keyword::And},           {"byref", Keyword::ByRef},     {"byval", Keyword::ByVal},
            {"call", Keyword::Call},         {"case", Keyword::Case},       {"class", Keyword::Class},
            {"const", Keyword::Const},       {"dim", Keyword::Dim},         {"do", Keyword::Do},
            {"each", Keyword::Each},         {"else", Keyword::Else},       {"elseif", Keyword::ElseIf},
            {"empty", Keyword::Empty},       {"end", Keyword::End},         {"eqv", Keyword::Eqv},
            {"erase", Keyword::Erase},       {"error", Keyword::Error},     {"exit", Keyword::Exit},
            {"explicit", Keyword::Explicit}, {"false", Keyword::False},     {"for", Keyword::For},
            {"function", Keyword::Function}, {"get", Keyword::Get},         {"goto", Keyword::GoTo},
            {"if", Keyword::If},             {"imp", Keyword::Imp},         {"in", Keyword::In},
            {"is", Keyword::Is},             {"let", Keyword::Let},         {"loop", Keyword::Loop},
            {"me", Keyword::Me},             {"mod", Keyword::Mod},         {"new", Keyword::New},
            {"next", Keyword::Next},         {"not", Keyword::Not},         {"nothing", Keyword::Nothing},
            {"null", Keyword::Null},         {"on", Keyword::On},           {"option", Keyword::Option},
            {"or", Keyword::Or},             {"preserve", Keyword::Preserve}, {"private", Keyword::Private},
            {"property", Keyword::Property}, {"public", Keyword::Public},   {"redim", Keyword::ReDim},
            {"resume", Keyword::Resume},     {"select", Keyword::Select},   {"set", Keyword::Set},
            {"step", Keyword::Step},         {"stop", Keyword::Stop},       {"sub", Keyword::Sub},
            {"then", Keyword::Then},         {"to", Keyword::To},           {"true", Keyword::True},
            {"until", Keyword::Until},       {"wend", Keyword::Wend},       {"while", Keyword::While},
            {"with", Keyword::With},         {"xor", Keyword::Xor},
            {"as", Keyword::Reserved},       {"boolean", Keyword::Reserved}, {"byte", Keyword::Reserved},
            {"currency", Keyword::Reserved}, {"integer", Keyword::Reserved},
        };
        QHash<QString, Keyword> t;
        for (const auto &[name, kw] : rows)
            t.insert(QString::fromLatin1(name), kw);
        return t;
    }();
    return table;
}

// A name's first character must be a letter, so a "_" never starts a name and readToken can test
// it for a line continuation first.
bool isIdentifierStart(QChar c) { return c.isLetter(); }
bool isIdentifierPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
// The non-breaking space counts as a blank, as do space, tab, form feed and vertical tab.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == QChar(0xA0); }
bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

class Lexer {
public:
    Lexer(const QString &source, int startLine) : s_(source), line_(startLine) {}

    std::vector<Token> run()
    {
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            const std::size_t count = tokens_.size();
            // A token is spaced when it opens its line or a blank stands right before it; at the
            // text's start pos_ equals lineStart_, so pos_ - 1 is never read there.
            const bool spaced = pos_ == lineStart_ || isBlank(s_[pos_ - 1]);
            readToken(c);
            // Only a reader that pushed a token gets the flag; blanks, comments and continuations
            // push nothing.
            if (tokens_.size() > count)
                tokens_.back().spaceBefore = spaced;
        }
        // The End token takes the position after the last character, with its column counted from
        // the last line start.
        Token end;
        end.kind = TokenKind::End;
        end.line = line_;
        end.column = column();
        tokens_.push_back(std::move(end));
        return std::move(tokens_);
    }

private:
    // The order of the tests matters: "_" is tried as a continuation before it could fall through
    // to readOperator, and a "." is a number only when startsFraction agrees, else it becomes a
    // Dot operator.
    void readToken(QChar c)
    {
        if (isBlank(c)) {
            ++pos_;
        } else if (isLineBreak(c)) {
            newLine();
        } else if (c == u'\'') {
            skipComment();
        } else if (c == u'_' && continuesLine()) {
            // A line continuation: the statement goes on on the next line.
        } else if (c == u':') {
            push(TokenKind::Colon);
            ++pos_;
        } else if (c == u'"') {
            readString();
        } else if (c == u'#') {
            readDate();
        } else if (c.isDigit() || startsFraction()) {
            readNumber();
        } else if (c == u'&' && pos_ + 1 < s_.size() && isRadixLetter(s_[pos_ + 1])) {
            readRadixNumber();
        } else if (isIdentifierStart(c)) {
            readWord();
        } else if (c == u'[') {
            readBracketedName();
        } else {
            readOperator();
        }
    }

    // Columns start at 0 for a line's first character.
    int column() const { return int(pos_ - lineStart_); }

    // Reports the current position, unlike the throws that name a token's own start.
    [[noreturn]] void fail(int number) const { throw CompileError(number, line_, column()); }

    // Records the position before the reader moves past the token; the returned reference is good
    // only until the next push, as push_back can move the vector's elements.
    Token &push(TokenKind kind)
    {
        Token t;
        t.kind = kind;
        t.line = line_;
        t.column = column();
        tokens_.push_back(std::move(t));
        return tokens_.back();
    }

    void newLine()
    {
        // "\r\n" is one break, as is a lone "\r" or "\n"; the NewLine token's column then falls on
        // the "\n".
        if (s_[pos_] == u'\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\n')
            ++pos_;
        push(TokenKind::NewLine);
        ++pos_;
        ++line_;
        lineStart_ = pos_;
    }

    void skipComment()
    {
        while (pos_ < s_.size() && !isLineBreak(s_[pos_]))
            ++pos_;
    }

    // "_" before the end of the line (blanks may follow it) joins the lines; a name cannot start
    // with it, so no blank needs to stand before it ("x =_").
    bool continuesLine()
    {
        qsizetype p = pos_ + 1;
        while (p < s_.size() && isBlank(s_[p]))
            ++p;
        // Any character other than a blank before the break means this "_" is no continuation;
        // readOperator then rejects it.
        if (p < s_.size() && !isLineBreak(s_[p]))
            return false;
        if (p < s_.size() && s_[p] == u'\r' && p + 1 < s_.size() && s_[p + 1] == u'\n')
            ++p;
        // The break is consumed without a NewLine token, so the two lines read as one statement.
        pos_ = p + 1;
        ++line_;
        lineStart_ = pos_;
        return true;
    }

    // ".5" is a number unless the "." selects a member of what stands right before it ("a.b").
    bool startsFraction() const
    {
        if (s_[pos_] != u'.' || pos_ + 1 >= s_.size() || !s_[pos_ + 1].isDigit())
            return false;
        // "x(1).5" and "a.5" give a Dot, while "a .5" and "= .5" give the number 0.5; afterOperand
        // is true only when some token exists, so pos_ - 1 is valid.
        return !afterOperand() || isBlank(s_[pos_ - 1]);
    }

    // Whether the token before ends an operand, so that a "." after it selects a member.
    bool afterOperand() const
    {
        if (tokens_.empty())
            return false;
        const Token &t = tokens_.back();
        // Keywords such as Then do not end an operand, so "Then .5" starts a number.
        return (t.kind == TokenKind::Identifier && t.keyword == Keyword::None) ||
               (t.kind == TokenKind::Operator && t.op == Op::RParen);
    }

    void readString()
    {
        Token &t = push(TokenKind::String);
        ++pos_;
        QString text;
        for (;;) {
            // The error names the opening quote's position.
            if (pos_ >= s_.size() || isLineBreak(s_[pos_]))
                throw CompileError(errc::UnterminatedString, t.line, t.column);
            if (s_[pos_] == u'"') {
                // A doubled quote stands for one quote: "a""b" reads as a"b.
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
                    text += u'"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            text += s_[pos_++];
        }
        t.value = com::Variant(text);
        t.text = std::move(text);
    }

    void readDate()
    {
        Token &t = push(TokenKind::Date);
        // The closing "#" must be the next "#" and lie on the same line; lineEnd is the first
        // break or the text's end.
        const qsizetype end = s_.indexOf(u'#', pos_ + 1);
        const qsizetype lineEnd = [&] {
            qsizetype p = pos_;
            while (p < s_.size() && !isLineBreak(s_[p]))
                ++p;
            return p;
        }();
        if (end < 0 || end > lineEnd)
            throw CompileError(errc::SyntaxError, t.line, t.column);
        // Only the text between the two "#" goes to parseDateText; an empty result is a
        // SyntaxError.
        const auto date = parseDateText(QStringView(s_).mid(pos_ + 1, end - pos_ - 1));
        if (!date)
            throw CompileError(errc::SyntaxError, t.line, t.column);
        t.value = com::Variant(*date);
        pos_ = end + 1;
    }

    static com::Variant integerValue(qint64 v)
    {
        // The smallest type that holds the value: 100 becomes 16-bit, 40000 32-bit, 3000000000 a
        // double.
        if (v >= -32768 && v <= 32767)
            return com::Variant(qint16(v));
        if (v >= -2147483648LL && v <= 2147483647LL)
            return com::Variant(qint32(v));
        return com::Variant(double(v));
    }

    void readNumber()
    {
        Token &t = push(TokenKind::Number);
        const qsizetype start = pos_;
        bool isFloat = false;
        while (pos_ < s_.size() && s_[pos_].isDigit())
            ++pos_;
        if (pos_ < s_.size() && s_[pos_] == u'.') {
            isFloat = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_].isDigit())
                ++pos_;
        }
        // An exponent is taken only when a digit follows the "e" and its optional sign; otherwise
        // the "e" stays unread.
        if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
            qsizetype p = pos_ + 1;
            if (p < s_.size() && (s_[p] == u'+' || s_[p] == u'-'))
                ++p;
            if (p < s_.size() && s_[p].isDigit()) {
                isFloat = true;
                pos_ = p;
                while (pos_ < s_.size() && s_[pos_].isDigit())
                    ++pos_;
            }
        }
        // A letter right after the digits is an error, e.g. "12abc" or "1e" with no exponent
        // digits.
        if (pos_ < s_.size() && isIdentifierStart(s_[pos_]))
            throw CompileError(errc::ExpectedEndOfStatement, line_, column());
        const QString digits = s_.mid(start, pos_ - start);
        bool ok = false;
        // Integer text too large for 64 bits fails toLongLong and falls through to the double
        // path: 99999999999999999999 becomes 1e20.
        if (!isFloat) {
            const qint64 v = digits.toLongLong(&ok);
            if (ok) {
                t.value = integerValue(v);
                return;
            }
        }
        // Too small a number is 0, too large one no number.
        const QByteArray latin = digits.toLatin1();
        const double d = std::strtod(latin.constData(), nullptr);
        if (!std::isfinite(d))
            throw CompileError(errc::InvalidNumber, t.line, t.column);
        t.value = com::Variant(d);
    }

    static bool isRadixLetter(QChar c)
    {
        // An octal digit right after "&" means octal with no letter: "&17" is 15. "&8" does not
        // match, so that "&" is read as the concatenation operator.
        return c == u'H' || c == u'h' || c == u'O' || c == u'o' || (c >= u'0' && c <= u'7');
    }

    // &H1F, &O17, &17. Up to &HFFFF a literal is read as 16 bits (&HFFFF is -1, &H8001 -32767),
    // beyond as 32 bits (&HFFFFFFFF is -1); a trailing &, a Long's mark, reads it as 32 bits
    // (&HFFFF& is 65535). It is an Integer where the value lies within -32767 to 32767, else a
    // Long: &H8000 is the Long -32768, as the written -32768 is a Long.
    void readRadixNumber()
    {
        Token &t = push(TokenKind::Number);
        ++pos_;
        int base = 8;
        if (s_[pos_] == u'H' || s_[pos_] == u'h') {
            base = 16;
            ++pos_;
        } else if (s_[pos_] == u'O' || s_[pos_] == u'o') {
            ++pos_;
        }
        const qsizetype start = pos_;
        // Hex digits must be ASCII, as isxdigit is given the raw code unit.
        while (pos_ < s_.size() && (base == 16 ? isxdigit(s_[pos_].unicode()) && s_[pos_].unicode() < 128
                                               : (s_[pos_] >= u'0' && s_[pos_] <= u'7')))
            ++pos_;
        // "&H" or "&O" with no digits after it fails here.
        if (pos_ == start)
            throw CompileError(errc::SyntaxError, t.line, t.column);
        bool ok = false;
        const quint64 v = s_.mid(start, pos_ - start).toULongLong(&ok, base);
        // More than 32 bits of value, e.g. &H100000000, is InvalidNumber.
        if (!ok || v > 0xFFFFFFFFull)
            throw CompileError(errc::InvalidNumber, t.line, t.column);
        const bool markedLong = pos_ < s_.size() && s_[pos_] == u'&';
        if (markedLong)
            ++pos_;
        const qint32 value = v <= 0xFFFF && !markedLong ? qint32(qint16(quint16(v))) : qint32(quint32(v));
        // integerValue would make -32768 a 16-bit value; this keeps it 32-bit however it arose, so
        // &HFFFF8000 is a 32-bit -32768 too.
        t.value = value == -32768 ? com::Variant(value) : integerValue(value);
    }

    void readWord()
    {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && isIdentifierPart(s_[pos_]))
            ++pos_;
        const QStringView word = QStringView(s_).mid(start, pos_ - start);
        // The error names the word's first character.
        if (word.size() > kMaxIdentifier)
            throw CompileError(errc::IdentifierTooLong, line_, int(start - lineStart_));
        const Keyword kw = keywordOf(word);
        // "Rem" elsewhere, as in "x = rem", stays an ordinary identifier.
        if (word.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0 && startsStatement()) {
            skipComment();
            return;
        }
        Token t;
        t.kind = TokenKind::Identifier;
        t.keyword = kw;
        t.text = word.toString();
        t.line = line_;
        t.column = int(start - lineStart_);
        tokens_.push_back(std::move(t));
    }

    // Rem is a comment where a statement may begin.
    bool startsStatement() const
    {
        if (tokens_.empty())
            return true;
        const Token &t = tokens_.back();
        // True at the text's start and after a NewLine, a Colon, Then or Else: "If x Then Rem
        // note" is a comment.
        return t.kind == TokenKind::NewLine || t.kind == TokenKind::Colon ||
               (t.kind == TokenKind::Identifier && (t.keyword == Keyword::Then || t.keyword == Keyword::Else));
    }

    void readBracketedName()
    {
        // The first "]" must lie on the same line as the "["; otherwise, or with none at all, the
        // "[" is an InvalidCharacter.
        const qsizetype close = s_.indexOf(u']', pos_);
        qsizetype p = pos_ + 1;
        while (p < s_.size() && !isLineBreak(s_[p]) && s_[p] != u']')
            ++p;
        if (close < 0 || close != p)
            fail(errc::InvalidCharacter);
        Token t;
        t.kind = TokenKind::Identifier;
        // The text between the brackets is taken as written, with no keyword lookup, and may be
        // empty.
        t.text = s_.mid(pos_ + 1, close - pos_ - 1);
        if (t.text.size() > kMaxIdentifier)
            fail(errc::IdentifierTooLong);
        t.line = line_;
        t.column = column();
        tokens_.push_back(std::move(t));
        pos_ = close + 1;
    }

    void readOperator()
    {
        const QChar c = s_[pos_];
        const QChar next = pos_ + 1 < s_.size() ? s_[pos_ + 1] : QChar();
        Op op = Op::None;
        int length = 1;
        switch (c.unicode()) {
        case '+': op = Op::Plus; break;
        case '-': op = Op::Minus; break;
        case '*': op = Op::Star; break;
        case '/': op = Op::Slash; break;
        case '\\': op = Op::Backslash; break;
        case '^': op = Op::Caret; break;
        case '&': op = Op::Ampersand; break;
        case '=':
            // "=>" and "=<" are ">=" and "<=" written the other way round.
            op = next == u'>' ? Op::GreaterEqual : next == u'<' ? Op::LessEqual : Op::Equal;
            length = op == Op::Equal ? 1 : 2;
            break;
        case '(': op = Op::LParen; break;
        case ')': op = Op::RParen; break;
        case ',': op = Op::Comma; break;
        case '.': op = Op::Dot; break;
        case '<':
            op = next == u'>' ? Op::NotEqual : next == u'=' ? Op::LessEqual : Op::Less;
            length = op == Op::Less ? 1 : 2;
            break;
        case '>':
            op = next == u'=' ? Op::GreaterEqual : next == u'<' ? Op::NotEqual : Op::Greater;
            length = op == Op::Greater ? 1 : 2;
            break;
        // Any other character, including a "_" that does not end its line, stops the scan; fail
        // never returns, so op is never None below.
        default: fail(errc::InvalidCharacter);
        }
        Token &t = push(TokenKind::Operator);
        t.op = op;
        pos_ += length;
    }

    // The source is held by reference and must outlive the Lexer; tokenize keeps both within one
    // call.
    const QString &s_;
    qsizetype pos_ = 0;
    qsizetype lineStart_ = 0;
    // Starts at the caller's startLine and grows by one at each line break or continuation.
    int line_;
    std::vector<Token> tokens_;
};

} // namespace

Keyword keywordOf(QStringView word)
{
    // Every table word has 2 to 8 letters, so other lengths skip the lookup; lookup lowercases the
    // word, so "IF" and "If" match.
    if (word.size() > 8 || word.size() < 2)
        return Keyword::None;
    return keywords().value(word.toString().toLower(), Keyword::None);
}

QStringList splitLines(const QString &source)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (!isLineBreak(source[i]))
            continue;
        // Each break ends one line, with "\r\n" counted once, as the lexer counts it.
        lines.append(source.mid(start, i - start));
        if (source[i] == u'\r' && i + 1 < source.size() && source[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The text after the last break is always added: "a\n" gives "a" and "", and empty text gives
    // one empty line.
    lines.append(source.mid(start));
    return lines;
}

// startLine numbers the source's first line.
std::vector<Token> tokenize(const QString &source, int startLine) { return Lexer(source, startLine).run(); }

} // namespace script
