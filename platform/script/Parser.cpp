/*
 * Turns the tokens from tokenize into a Program: script statements, procedures, classes, constants
 * and globals, or a single expression for Eval. A recursive-descent Parser moves a cursor that
 * stays on the final token once it gets there. Statements dispatch on their first keyword, and
 * expressions use precedence climbing in parseBinary over parseOperand and parsePostfix. Names met
 * inside a procedure are gathered in a ProcedureScope and given slots when the procedure ends, or
 * at End Class once all members are known. Names outside procedures stay unresolved. Each
 * statement and operand checks nesting depth and the native stack, so deep input fails with a
 * CompileError.
 */
#include "platform/script/Parser.h"

#include "platform/script/Errors.h"
#include "platform/script/StackGuard.h"

#include <QSet>

namespace script {
namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxNesting = 200;

// Every name is matched case-insensitively through this lower-cased key. Scopes, globals,
// constants, procedures, classes and members all store and look up keys, never the written text.
QString keyOf(const QString &name) { return name.toLower(); }

// Words that are keywords only where their statement expects them: elsewhere they name variables,
// parameters, procedures and members as any other name does ("Dim step, error").
bool isSoftKeyword(Keyword kw)
{
    switch (kw) {
    case Keyword::Erase:
    case Keyword::Error:
    case Keyword::Explicit:
    case Keyword::Get:
    case Keyword::Property:
    case Keyword::Step: return true;
    default: return false;
    }
}

// A plain identifier or a soft keyword. Any other keyword, Reserved included, cannot name a
// variable, parameter, procedure or member.
bool isNameToken(const Token &tok)
{
    return tok.kind == TokenKind::Identifier && (tok.keyword == Keyword::None || isSoftKeyword(tok.keyword));
}

} // namespace

// Looks through parentheses and unary plus and minus to a literal: "-(3)" and "+"a"" count, while
// "Not 0", "x" and "1 + 2" do not. The answer sets a BinaryExpr's leftConstant and rightConstant,
// which compareValues uses, and decides which Const values are accepted.
bool isConstantExpr(const Expr *e)
{
    while (e->kind == Expr::Kind::Paren || e->kind == Expr::Kind::Unary) {
        if (e->kind == Expr::Kind::Paren)
            e = static_cast<const ParenExpr *>(e)->inner.get();
        else if (static_cast<const UnaryExpr *>(e)->op != UnaryOp::Not)
            e = static_cast<const UnaryExpr *>(e)->operand.get();
        else
            return false;
    }
    return e->kind == Expr::Kind::Literal;
}

namespace {

// The child through which a chain grows.
ExprPtr *chainLink(Expr &e)
{
    // Binary grows through its left operand, Member through its object and Call through its
    // callee: the sides on which long left-associative expressions and member chains nest.
    switch (e.kind) {
    case Expr::Kind::Binary: return &static_cast<BinaryExpr &>(e).left;
    case Expr::Kind::Member: return &static_cast<MemberExpr &>(e).object;
    case Expr::Kind::Call: return &static_cast<CallExpr &>(e).callee;
    default: return nullptr;
    }
}

} // namespace

void releaseChain(ExprPtr &link) noexcept
{
    // Frees a chain such as a + b + c + ... one node at a time. Each node's link is detached
    // before the node is dropped, so no node destroys a deep chain below it and freeing does not
    // recurse along the chain. Right operands, arguments and other children are still freed by
    // their own destructors.
    ExprPtr e = std::move(link);
    while (e) {
        ExprPtr *next = chainLink(*e);
        if (!next)
            break;
        ExprPtr rest = std::move(*next);
        e = std::move(rest); // frees the link, whose own chain is empty now
    }
}

namespace {

// Binding strength of the binary operators; higher binds tighter.
int precedenceOf(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Imp: return 1;
    case BinaryOp::Eqv: return 2;
    case BinaryOp::Xor: return 3;
    case BinaryOp::Or: return 4;
    case BinaryOp::And: return 5;
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::Greater:
    case BinaryOp::LessEqual:
    case BinaryOp::GreaterEqual:
    case BinaryOp::Is: return 7;
    case BinaryOp::Concat: return 8;
    case BinaryOp::Add:
    case BinaryOp::Subtract: return 9;
    case BinaryOp::Mod: return 10;
    case BinaryOp::IntDivide: return 11;
    case BinaryOp::Multiply:
    case BinaryOp::Divide: return 12;
    case BinaryOp::Power: return 14;
    }
    return 0;
}
constexpr int kNotPrecedence = 7;    // Not takes comparisons and what binds tighter
constexpr int kNegatePrecedence = 14; // unary minus takes powers: -2^2 is -4

// What a procedure's names resolve to.
struct ProcedureScope {
    // The procedure whose body is being read. Its slotCount grows as locals are declared and, in
    // resolve, as undeclared names get slots.
    Procedure *procedure = nullptr;
    // Maps each declared key to its slot: a function's own name to 0, parameters from 1, then Dim
    // and Const names in the order read.
    QHash<QString, int> declared; // declared names
    // The slots declared by Const, so that names resolved to them are marked constant.
    QSet<int> constantSlots;
    // Every NameExpr made while this scope is current, in reading order; resolve gives each one
    // its slot or member.
    std::vector<NameExpr *> names;
    // The names used as call targets, so that resolve can tell a function calling itself from a
    // use of its result slot.
    QSet<const NameExpr *> callees;
};

// Reads the tokens once, front to back, writing statements, procedures and classes straight into
// `program_`. The first CompileError thrown by fail ends the parse; nothing is recovered.
class Parser {
public:
    // Outside procedures, names are marked dynamic in every mode except Script. Expression mode
    // also changes the error for a text that ends where an operand is still due.
    Parser(std::vector<Token> tokens, Program &program, ParseMode mode, std::uintptr_t stackLimit)
        : t_(std::move(tokens)), program_(program), dynamicNames_(mode != ParseMode::Script),
          expressionOnly_(mode == ParseMode::Expression), stackLimit_(stackLimit)
    {
    }

    void parseProgram()
    {
        // Each top-level item must end at a line break, a colon or the end of the text.
        // sawStatement_ is set after the first item, so Option Explicit is accepted only before
        // every other statement. A stray End, Else, Loop, Next, Wend or Case has no block to close
        // here and fails.
        for (;;) {
            skipSeparators();
            if (at(TokenKind::End))
                break;
            const Token &tok = peek();
            if (isKeyword(tok, Keyword::Option)) {
                parseOptionExplicit();
            } else if (startsProcedure()) {
                // Private makes the procedure private; no modifier and Public both give a public
                // one.
                const bool isPublic = !accept(Keyword::Private);
                accept(Keyword::Public);
                parseProcedure(isPublic, nullptr);
            } else if (isKeyword(tok, Keyword::Class)) {
                parseClass();
            } else if (isBlockEnd(tok)) {
                fail(errc::ExpectedStatement, tok);
            } else {
                parseStatement(program_.code);
            }
            sawStatement_ = true;
            expectEndOfStatement();
        }
    }

    // The text of Eval: one expression, in which "=" compares.
    void parseExpressionText()
    {
        // Separators may surround the expression. Any token left before the end, such as a second
        // expression, is ExpectedEndOfStatement.
        skipSeparators();
        program_.expression = parseExpression();
        skipSeparators();
        if (!at(TokenKind::End))
            fail(errc::ExpectedEndOfStatement, peek());
    }

private:
    // --- tokens ---
    const Token &peek(int ahead = 0) const
    {
        // Lookahead past the end keeps returning the last token, so peek never reads outside `t_`;
        // `t_` must hold at least one token.
        const std::size_t i = std::min(pos_ + std::size_t(ahead), t_.size() - 1);
        return t_[i];
    }
    const Token &advance()
    {
        // Returns the token it stood on. At the last token the cursor stays put, so repeated
        // advances at the end keep returning that token.
        const Token &tok = t_[pos_];
        if (pos_ + 1 < t_.size())
            ++pos_;
        return tok;
    }
    bool at(TokenKind kind) const { return peek().kind == kind; }
    static bool isKeyword(const Token &t, Keyword kw) { return t.kind == TokenKind::Identifier && t.keyword == kw; }
    bool atKeyword(Keyword kw) const { return isKeyword(peek(), kw); }
    bool atOp(Op op, int ahead = 0) const { return peek(ahead).kind == TokenKind::Operator && peek(ahead).op == op; }
    bool accept(Keyword kw)
    {
        if (!atKeyword(kw))
            return false;
        advance();
        return true;
    }
    bool acceptOp(Op op)
    {
        if (!atOp(op))
            return false;
        advance();
        return true;
    }

    [[noreturn]] static void fail(int number, const Token &at, const QString &description = {})
    {
        // The error carries the line and column of the given token, usually the one where parsing
        // stopped.
        throw CompileError(number, at.line, at.column, description);
    }

    void expect(Keyword kw, int number)
    {
        if (!accept(kw))
            fail(number, peek());
    }
    void expectOp(Op op, int number)
    {
        if (!acceptOp(op))
            fail(number, peek());
    }

    bool atEndOfStatement() const
    {
        // An Else ends a statement only inside a one-line If, so in "If c Then x = 1 Else x = 2"
        // the first assignment stops at Else.
        const Token &tok = peek();
        return tok.kind == TokenKind::NewLine || tok.kind == TokenKind::Colon || tok.kind == TokenKind::End ||
               (inlineIf_ > 0 && isKeyword(tok, Keyword::Else)) || atBlockClose();
    }
    // "End Sub", "End If" and the like close the statement before them on the same line
    // ("x = 1 End Sub").
    bool atBlockClose() const
    {
        // Only End followed by one of these words counts; End alone, or before any other word,
        // does not close a statement here.
        if (!atKeyword(Keyword::End))
            return false;
        switch (peek(1).keyword) {
        case Keyword::Sub:
        case Keyword::Function:
        case Keyword::Property:
        case Keyword::If:
        case Keyword::Select:
        case Keyword::With:
        case Keyword::Class: return peek(1).kind == TokenKind::Identifier;
        default: return false;
        }
    }
    void expectEndOfStatement()
    {
        if (!atEndOfStatement())
            fail(errc::ExpectedEndOfStatement, peek());
    }
    void skipSeparators()
    {
        while (at(TokenKind::NewLine) || at(TokenKind::Colon))
            advance();
    }
    // The end of a line: a block statement's header must stand alone on its line (or be followed by
    // a colon).
    void skipToBlock()
    {
        // Only checks; the line break or colon stays for the block's own parseBlock to skip.
        if (!at(TokenKind::NewLine) && !at(TokenKind::Colon) && !at(TokenKind::End))
            fail(errc::ExpectedEndOfStatement, peek());
    }

    QString expectName()
    {
        // Returns the name as written; callers derive its key.
        const Token &tok = peek();
        if (!isNameToken(tok))
            fail(errc::ExpectedIdentifier, tok);
        advance();
        return tok.text;
    }

    static bool isBlockEnd(const Token &tok)
    {
        // These tokens end the current block: parseBlock stops at them without reading them, and
        // its caller checks that the right closer follows.
        if (tok.kind != TokenKind::Identifier)
            return false;
        switch (tok.keyword) {
        case Keyword::End:
        case Keyword::Else:
        case Keyword::ElseIf:
        case Keyword::Loop:
        case Keyword::Next:
        case Keyword::Wend:
        case Keyword::Case: return true;
        default: return false;
        }
    }

    struct Depth {
        explicit Depth(Parser &p) : p_(p)
        {
            // Each parseStatement, parseBinary and parseOperand frame holds one Depth. More than
            // kMaxNesting levels fails with a SyntaxError, and a frame address below the limit
            // from StackGuard fails with OutOfStack; both checks run before the frame does any
            // work.
            if (++p_.depth_ > kMaxNesting)
                fail(errc::SyntaxError, p_.peek(), QStringLiteral("The script is nested too deeply"));
            if (frameAddress() < p_.stackLimit_)
                fail(errc::OutOfStack, p_.peek());
        }
        ~Depth() { --p_.depth_; }
        Parser &p_;
    };

    // --- names ---
    std::unique_ptr<NameExpr> makeName(const Token &tok)
    {
        // Inside a procedure the name is queued for resolve; outside one it stays unresolved, with
        // `dynamic` set by the mode.
        auto n = std::make_unique<NameExpr>();
        n->name = tok.text;
        n->key = keyOf(tok.text);
        n->line = tok.line;
        n->column = tok.column;
        if (scope_)
            scope_->names.push_back(n.get());
        else
            n->dynamic = dynamicNames_;
        return n;
    }
    std::unique_ptr<NameExpr> parseNameExpr()
    {
        // The token reference is taken before expectName moves past it. It stays valid because
        // `t_` never changes.
        const Token &tok = peek();
        expectName();
        return makeName(tok);
    }

    // --- statements ---
    void parseBlock(Block &into)
    {
        // Reads statements until the end of the text or a block-ending keyword, which is left for
        // the caller. A procedure header may stand here only at script level; inside a procedure
        // it is ExpectedStatement, and Option is refused everywhere but the top level.
        for (;;) {
            skipSeparators();
            if (at(TokenKind::End) || isBlockEnd(peek()))
                return;
            if (startsProcedure()) {
                // Outside a procedure a Sub or Function may stand inside a block ("If ... Then
                // Sub T ... End Sub End If"): it is the script's wherever it stands, as if
                // written at the top.
                if (scope_)
                    fail(errc::ExpectedStatement, peek());
                const bool isPublic = !accept(Keyword::Private);
                accept(Keyword::Public);
                parseProcedure(isPublic, nullptr);
                expectEndOfStatement();
                continue;
            }
            if (atKeyword(Keyword::Option))
                fail(errc::ExpectedStatement, peek());
            parseStatement(into);
            expectEndOfStatement();
        }
    }

    bool startsProcedure() const
    {
        // Looks past one Public or Private without reading anything.
        int i = 0;
        if (isKeyword(peek(), Keyword::Public) || isKeyword(peek(), Keyword::Private))
            i = 1;
        return startsProcedureAt(i);
    }
    bool startsProcedureAt(int ahead) const
    {
        const Token &tok = peek(ahead);
        // "Property" followed by a word declares a property; otherwise it is a name ("property = 1").
        if (isKeyword(tok, Keyword::Property))
            return peek(ahead + 1).kind == TokenKind::Identifier;
        return isKeyword(tok, Keyword::Sub) || isKeyword(tok, Keyword::Function);
    }
    // "Default" before the procedure a class answers for itself.
    bool atDefault() const
    {
        // Default is no keyword. It is matched by its text and only when a procedure header
        // follows, so a variable called default keeps working.
        const Token &tok = peek();
        return tok.kind == TokenKind::Identifier && tok.keyword == Keyword::None &&
               tok.text.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0 && startsProcedureAt(1);
    }
    // What an assignment or a Call may start with: a name, Me, or ".Member" inside With.
    bool atTarget() const
    {
        const Token &tok = peek();
        return isNameToken(tok) || isKeyword(tok, Keyword::Me) || (tok.kind == TokenKind::Operator && tok.op == Op::Dot);
    }

    [[noreturn]] void unsupported(const Token &tok)
    {
        fail(errc::SyntaxError, tok, QStringLiteral("'%1' is not supported by this script engine").arg(tok.text));
    }

    void parseStatement(Block &into)
    {
        // Dispatches on the first token. The Depth guard here counts nested blocks, such as an If
        // inside a For inside a Do.
        Depth depth(*this);
        const Token &tok = peek();
        if (tok.kind == TokenKind::Operator && tok.op == Op::Dot) {
            into.push_back(parseCallOrAssign()); // .Member inside With
            return;
        }
        if (tok.kind != TokenKind::Identifier)
            fail(errc::ExpectedStatement, tok);
        switch (tok.keyword) {
        case Keyword::None:
        case Keyword::Me: into.push_back(parseCallOrAssign()); return;
        case Keyword::Dim: advance(); parseDim(); return;
        case Keyword::Public:
        case Keyword::Private:
            // Public and Private declare names only at script level; inside a procedure they fail.
            // At script level they may be followed by Const, or by names as after Dim.
            if (scope_)
                fail(errc::ExpectedStatement, tok);
            advance();
            if (accept(Keyword::Const))
                parseConst();
            else
                parseDim();
            return;
        case Keyword::Const: advance(); parseConst(); return;
        case Keyword::ReDim: into.push_back(parseReDim()); return;
        case Keyword::Erase:
            // "Erase a" erases; "erase = 1" or a Sub called Erase is a name.
            if (isNameToken(peek(1)))
                into.push_back(parseErase(false));
            else
                into.push_back(parseCallOrAssign());
            return;
        case Keyword::Error:
        case Keyword::Explicit:
        case Keyword::Get:
        case Keyword::Step: into.push_back(parseCallOrAssign()); return;
        case Keyword::Set:
        case Keyword::Let: into.push_back(parseAssignment()); return;
        case Keyword::Call: into.push_back(parseCall()); return;
        case Keyword::If: into.push_back(parseIf()); return;
        case Keyword::Select: into.push_back(parseSelect()); return;
        case Keyword::For: into.push_back(parseFor()); return;
        case Keyword::Do: into.push_back(parseDo()); return;
        case Keyword::While: into.push_back(parseWhile()); return;
        case Keyword::Exit: into.push_back(parseExit()); return;
        case Keyword::On: into.push_back(parseOnError()); return;
        case Keyword::Stop: advance(); return; // a breakpoint for a debugger: nothing to do here
        case Keyword::With: into.push_back(parseWith()); return;
        // Property followed by a word is a property header, which belongs only in a class.
        // Followed by anything else it is a name.
        case Keyword::Property:
            if (startsProcedureAt(0))
                fail(errc::MustBeInsideClass, tok);
            into.push_back(parseCallOrAssign());
            return;
        // unsupported and fail never return, so these cases do not fall into the next.
        case Keyword::GoTo:
        case Keyword::Resume: unsupported(tok);
        case Keyword::Reserved: fail(errc::ExpectedIdentifier, tok);
        default: fail(errc::ExpectedStatement, tok);
        }
    }

    // A statement or an expression where the token stands.
    template <class S>
    std::unique_ptr<S> make(const Token &tok)
    {
        // Stamps the node with the position of the token it starts at, usually its keyword.
        auto s = std::make_unique<S>();
        s->line = tok.line;
        s->column = tok.column;
        return s;
    }

    void parseOptionExplicit()
    {
        // Option must come before any other statement and must be followed by Explicit; it only
        // sets optionExplicit.
        const Token &tok = advance();
        if (sawStatement_)
            fail(errc::ExpectedStatement, tok);
        expect(Keyword::Explicit, errc::SyntaxError);
        program_.optionExplicit = true;
    }

    // A new slot of the procedure for a declared name.
    int declareLocal(const QString &key, const Token &at)
    {
        // Slots come from the procedure's counter. Slot 0 is the result and parameters take 1
        // onward, so in Sub S(a) the first Dim gets slot 2. A second declaration of the same key
        // in the procedure, a parameter's name included, is NameRedefined.
        if (scope_->declared.contains(key))
            fail(errc::NameRedefined, at);
        const int slot = scope_->procedure->slotCount++;
        scope_->declared.insert(key, slot);
        return slot;
    }

    // A script-level name may be declared once, as a variable, a constant or a procedure; a
    // procedure defined again takes the place of the earlier one (`procedure`: the name is one).
    void checkGlobalFree(const QString &key, const Token &at, bool procedure = false) const
    {
        // Each list is scanned in turn. With `procedure` set, an earlier procedure of the same key
        // is no clash, since parseProcedure replaces it; a variable, constant or class of that
        // name still is. A global Dim after a procedure of the same name fails.
        for (const Declaration &g : program_.globals) {
            if (g.key == key)
                fail(errc::NameRedefined, at);
        }
        for (const Constant &c : program_.constants) {
            if (c.key == key)
                fail(errc::NameRedefined, at);
        }
        for (const auto &p : program_.procedures) {
            if (p->key == key && !procedure)
                fail(errc::NameRedefined, at);
        }
        for (const auto &c : program_.classes) {
            if (c->key == key)
                fail(errc::NameRedefined, at);
        }
    }

    void declare(Declaration d, const Token &at)
    {
        // In a procedure only an array keeps its Declaration, beside its slot, for its bounds; a
        // scalar local needs only the slot.
        if (scope_) {
            const int slot = declareLocal(d.key, at);
            if (d.isArray)
                scope_->procedure->arrays.emplace_back(slot, std::move(d));
            return;
        }
        checkGlobalFree(d.key, at);
        program_.globals.push_back(std::move(d));
    }

    void parseDim()
    {
        do {
            const Token &tok = peek();
            declare(parseDeclarator(), tok);
        } while (acceptOp(Op::Comma));
    }

    // A name, with its array sizes if it has them ("a", "a()", "a(3, 4)").
    Declaration parseDeclarator()
    {
        // Bounds must be written Integer or Long numbers. An expression, a negative number (its
        // minus is an operator token) or a Double fails with ExpectedInteger. Each bound is the
        // highest index, so "a(3, 4)" holds 4 * 5 = 20 elements, and "a()" has no bounds.
        const Token &tok = peek();
        Declaration d;
        d.name = expectName();
        d.key = keyOf(d.name);
        d.line = tok.line;
        d.column = tok.column;
        if (acceptOp(Op::LParen)) {
            d.isArray = true;
            if (!atOp(Op::RParen)) {
                do {
                    const Token &bound = peek();
                    const com::VarType type = bound.value.type();
                    if (bound.kind != TokenKind::Number || (type != com::VT_I2 && type != com::VT_I4))
                        fail(errc::ExpectedInteger, bound);
                    // Converted to Long so that an Integer bound can be read through i4().
                    const com::Variant n = bound.value.converted(com::VT_I4);
                    d.bounds.push_back(n.i4());
                    advance();
                } while (acceptOp(Op::Comma));
            }
            expectOp(Op::RParen, errc::ExpectedRParen);
            QList<qint32> counts;
            for (qint32 b : d.bounds)
                counts.append(b + 1);
            // The arrays a text declares together stay within one array's cap: a text of many
            // large declarations cannot take the memory either.
            const qsizetype elements = elementCount(counts);
            // declaredElements_ keeps growing across every Dim, Public, Private and class field in
            // the text. A negative count from elementCount also fails.
            declaredElements_ += elements;
            if (elements < 0 || declaredElements_ > kMaxArrayElements)
                fail(errc::CompileOutOfMemory, tok);
        }
        return d;
    }

    void parseConst()
    {
        // Each value must be a literal, possibly signed or in parentheses: "Const a = 1 + 2" is
        // ExpectedLiteral. In a procedure the constant takes a slot that is marked constant and
        // listed with its value. At script level it joins the program's constants once its name is
        // found free.
        do {
            const Token &tok = peek();
            Constant c;
            c.name = expectName();
            c.key = keyOf(c.name);
            expectOp(Op::Equal, errc::ExpectedEquals);
            const Token &valueTok = peek();
            ExprPtr value = parseExpression();
            if (!isConstantExpr(value.get()))
                fail(errc::ExpectedLiteral, valueTok);
            c.value = constantValue(value.get(), valueTok);
            if (scope_) {
                const int slot = declareLocal(c.key, tok);
                scope_->constantSlots.insert(slot);
                scope_->procedure->constants.emplace_back(slot, c.value);
            } else {
                checkGlobalFree(c.key, tok);
                program_.constants.push_back(std::move(c));
            }
        } while (acceptOp(Op::Comma));
    }

    static bool isNumericLiteral(const com::Variant &v)
    {
        // The types a Number token holds: Integer, Long and Double.
        return v.type() == com::VT_I2 || v.type() == com::VT_I4 || v.type() == com::VT_R8;
    }

    // A written number negated keeps its type where the negative fits it: -32768 is a Long, as
    // 32768 is.
    static com::Variant negated(const com::Variant &v)
    {
        // Only each type's minimum has a negation that does not fit, and it moves up one type: the
        // Integer -32768 gives the Long 32768, and the Long -2147483648 gives the Double
        // 2147483648.
        switch (v.type()) {
        case com::VT_I2: return v.i2() == -32768 ? com::Variant(qint32(32768)) : com::Variant(qint16(-v.i2()));
        case com::VT_I4: return v.i4() == INT32_MIN ? com::Variant(2147483648.0) : com::Variant(qint32(-v.i4()));
        default: return com::Variant(-v.r8());
        }
    }

    // A literal, possibly signed and in parentheses.
    static com::Variant constantValue(const Expr *e, const Token &at)
    {
        // Follows the shapes isConstantExpr accepts: a literal, parentheses around one, or unary
        // plus or minus over one. Plus keeps any literal, text included; minus needs a number, so
        // "Const s = -"a"" is ExpectedLiteral. parseOperand has already folded a written negative
        // number, so minus reaches here only over parentheses, as in -(5).
        if (e->kind == Expr::Kind::Literal)
            return static_cast<const LiteralExpr *>(e)->value;
        if (e->kind == Expr::Kind::Paren)
            return constantValue(static_cast<const ParenExpr *>(e)->inner.get(), at);
        const auto *u = static_cast<const UnaryExpr *>(e);
        com::Variant v = constantValue(u->operand.get(), at);
        if (u->op == UnaryOp::Plus)
            return v;
        if (!isNumericLiteral(v))
            fail(errc::ExpectedLiteral, at);
        return negated(v);
    }

    StmtPtr parseReDim()
    {
        // Unlike Dim, ReDim's bounds may be any expressions, evaluated when it runs. Each name
        // needs bounds in parentheses, and Preserve applies to every entry of the statement.
        auto s = make<ReDimStmt>(advance());
        s->preserve = accept(Keyword::Preserve);
        do {
            ReDimStmt::Entry e;
            e.name = parseNameExpr();
            expectOp(Op::LParen, errc::ExpectedLParen);
            do
                e.bounds.push_back(parseExpression());
            while (acceptOp(Op::Comma));
            expectOp(Op::RParen, errc::ExpectedRParen);
            s->entries.push_back(std::move(e));
        } while (acceptOp(Op::Comma));
        return s;
    }

    // Erase a, Erase a(1), Call Erase(a): each target a variable or an element of an array. More
    // than one is a run-time error, as a call with too many arguments is.
    StmtPtr parseErase(bool inParens)
    {
        // The targets are read as arguments, so no target ("Call Erase()") or an empty first one
        // ("Call Erase(, a)") is ExpectedIdentifier. Extra targets are left for the run to refuse.
        auto s = make<EraseStmt>(advance());
        if (inParens) {
            expectOp(Op::LParen, errc::ExpectedLParen);
            parseArguments(s->targets, /*inParens=*/true);
            expectOp(Op::RParen, errc::ExpectedRParen);
        } else {
            parseArguments(s->targets, /*inParens=*/false);
        }
        if (s->targets.empty() || !s->targets.front())
            fail(errc::ExpectedIdentifier, peek());
        return s;
    }

    StmtPtr parseAssignment()
    {
        // Set or Let has been read. The target may be any postfix chain, such as obj.P(1), and
        // isSet records whether Set was written. The first "=" after the target is the assignment,
        // so the value may hold further "=" comparisons.
        const Token &tok = advance();
        auto s = make<AssignStmt>(tok);
        s->isSet = tok.keyword == Keyword::Set;
        if (!atTarget())
            fail(errc::ExpectedIdentifier, peek());
        s->target = parsePostfix();
        expectOp(Op::Equal, errc::ExpectedEquals);
        s->value = parseExpression();
        return s;
    }

    // Call Foo(a, b) / Call obj.Member(a) / Call (New C).Run() / Call Erase(a). What follows Call
    // may also start with a literal ("Call "s".p"): that it is no object is an error of the run.
    StmtPtr parseCall()
    {
        const Token &call = advance();
        // Erase is taken as the statement only when a parenthesis follows; otherwise it is a name,
        // like any soft keyword.
        if (atKeyword(Keyword::Erase) && atOp(Op::LParen, 1)) {
            StmtPtr erase = parseErase(true);
            erase->line = call.line;
            erase->column = call.column;
            return erase;
        }
        auto s = make<CallStmt>(call);
        const Token &first = peek();
        const bool operand = first.kind == TokenKind::String || first.kind == TokenKind::Number ||
                             first.kind == TokenKind::Date || (first.kind == TokenKind::Operator && first.op == Op::LParen);
        if (!atTarget() && !operand)
            fail(errc::ExpectedIdentifier, first);
        ExprPtr chain = parsePostfix();
        // A trailing argument list becomes the statement's arguments, so "Call Foo(a, b)" passes a
        // and b without wrapping them in parentheses. "Call Foo" or "Call obj.M" keeps the whole
        // chain as the callee, with no arguments.
        if (chain->kind == Expr::Kind::Call) {
            auto *call = static_cast<CallExpr *>(chain.get());
            s->callee = std::move(call->callee);
            s->args = std::move(call->args);
        } else {
            s->callee = std::move(chain);
        }
        noteCallee(s->callee.get());
        return s;
    }

    void noteCallee(Expr *callee)
    {
        // Only a plain name is marked; a member call has no name to resolve. Inside a procedure
        // the name is also recorded as a callee for resolve.
        if (callee->kind != Expr::Kind::Name)
            return;
        auto *name = static_cast<NameExpr *>(callee);
        name->called = true;
        if (scope_)
            scope_->callees.insert(name);
    }

    static bool startsBinaryOperator(const Token &tok)
    {
        // Tells whether the token after "Foo (a)" continues an expression: any operator except ( )
        // , and ., or a keyword operator. So "Foo (a) - 1" passes (a) - 1 as one argument.
        if (tok.kind == TokenKind::Operator) {
            switch (tok.op) {
            case Op::LParen:
            case Op::RParen:
            case Op::Comma:
            case Op::Dot: return false;
            default: return true;
            }
        }
        if (tok.kind != TokenKind::Identifier)
            return false;
        switch (tok.keyword) {
        case Keyword::Mod:
        case Keyword::And:
        case Keyword::Or:
        case Keyword::Xor:
        case Keyword::Eqv:
        case Keyword::Imp:
        case Keyword::Is: return true;
        default: return false;
        }
    }

    // A statement that starts with a name: an assignment ("x = 1", "a(2) = x", "obj.P = x") or a
    // call ("Foo", "Foo 1, x", "Foo(x)", "obj.M a, (b)").
    StmtPtr parseCallOrAssign()
    {
        // The chain is read first and then decides the statement. An "=" after it makes an
        // assignment, so "x = 1" as a statement always assigns, never compares.
        const Token &first = peek();
        ExprPtr chain = parsePostfix();
        if (atOp(Op::Equal)) {
            advance();
            auto s = make<AssignStmt>(first);
            s->target = std::move(chain);
            s->value = parseExpression();
            return s;
        }
        auto s = make<CallStmt>(first);
        if (atEndOfStatement()) {
            if (chain->kind == Expr::Kind::Call) {
                // Foo(x): the parentheses belong to the argument, which is passed by value.
                auto *call = static_cast<CallExpr *>(chain.get());
                // A statement call keeps parentheses only around one argument: "Foo(a, b)" is
                // ParenthesesOnSubCall, and "Foo()" passes nothing. Missing arguments stay
                // missing.
                if (call->args.size() > 1)
                    fail(errc::ParenthesesOnSubCall, first);
                s->callee = std::move(call->callee);
                for (ExprPtr &arg : call->args)
                    s->args.push_back(arg ? parenthesize(std::move(arg)) : nullptr);
            } else {
                s->callee = std::move(chain);
            }
            noteCallee(s->callee.get());
            return s;
        }
        if (chain->kind == Expr::Kind::Call && static_cast<CallExpr *>(chain.get())->args.size() == 1 &&
            static_cast<CallExpr *>(chain.get())->args[0] && (startsBinaryOperator(peek()) || atOp(Op::Comma))) {
            // Foo (a) + 1, b: the first argument starts with a parenthesis.
            auto *call = static_cast<CallExpr *>(chain.get());
            s->callee = std::move(call->callee);
            ExprPtr firstArg = parseBinary(0, parenthesize(std::move(call->args[0])));
            s->args.push_back(std::move(firstArg));
            if (acceptOp(Op::Comma))
                parseArguments(s->args, /*inParens=*/false);
        } else {
            // Otherwise the chain is the callee and the rest of the statement its arguments:
            // "obj.M a, (b)" passes a and (b).
            s->callee = std::move(chain);
            parseArguments(s->args, /*inParens=*/false);
        }
        noteCallee(s->callee.get());
        return s;
    }

    static ExprPtr parenthesize(ExprPtr e)
    {
        // Wraps an argument in parentheses, which mark it as passed by value. An argument already
        // in parentheses is returned as it is, so nothing is wrapped twice.
        if (e->kind == Expr::Kind::Paren)
            return e;
        auto p = std::make_unique<ParenExpr>();
        p->line = e->line;
        p->column = e->column;
        p->inner = std::move(e);
        return p;
    }

    // Arguments separated by commas, any of them left out; up to ")" or the end of the statement.
    void parseArguments(std::vector<ExprPtr> &args, bool inParens)
    {
        // An empty place is a null entry: "Foo , 2" gives null and 2, "Foo 1," gives 1 and null,
        // and "Foo" gives no arguments.
        const auto atClose = [&] { return inParens ? atOp(Op::RParen) : atEndOfStatement(); };
        if (atClose())
            return;
        for (;;) {
            if (atOp(Op::Comma))
                args.push_back(nullptr);
            else
                args.push_back(parseExpression());
            if (!acceptOp(Op::Comma))
                break;
            if (atClose()) {
                args.push_back(nullptr);
                break;
            }
        }
    }

    StmtPtr parseIf()
    {
        // A line break or the end of the text right after Then opens a block If. Anything else, a
        // colon included, makes the one-line form.
        auto s = make<IfStmt>(advance());
        IfStmt::Branch first;
        first.condition = parseExpression();
        expect(Keyword::Then, errc::ExpectedThen);
        if (!at(TokenKind::NewLine) && !at(TokenKind::End)) {
            // If c Then a : b Else d; only a line break right after Then opens a block, so
            // "If c Then :" is a one-line If whose statements the colon separates.
            ++inlineIf_;
            parseInline(first.body, true);
            s->branches.push_back(std::move(first));
            if (accept(Keyword::Else))
                parseInline(s->elseBody, false);
            --inlineIf_;
            // A one-line If may be closed by an End If on the same line, which is read; otherwise
            // the line end closes it. In nested one-line Ifs an Else belongs to the innermost one,
            // which reaches it first.
            if (atKeyword(Keyword::End) && isKeyword(peek(1), Keyword::If)) {
                advance();
                advance();
            }
            return s;
        }
        parseBlock(first.body);
        s->branches.push_back(std::move(first));
        for (;;) {
            if (accept(Keyword::ElseIf)) {
                IfStmt::Branch b;
                b.condition = parseExpression();
                expect(Keyword::Then, errc::ExpectedThen);
                // A statement on the ElseIf's own line becomes the first of its branch; the block
                // continues on the lines below.
                if (!at(TokenKind::NewLine) && !at(TokenKind::Colon)) {
                    parseStatement(b.body);
                    expectEndOfStatement();
                }
                parseBlock(b.body);
                s->branches.push_back(std::move(b));
            } else if (accept(Keyword::Else)) {
                if (!at(TokenKind::NewLine) && !at(TokenKind::Colon)) {
                    parseStatement(s->elseBody);
                    expectEndOfStatement();
                }
                parseBlock(s->elseBody);
                expectEnd(Keyword::If, errc::ExpectedIf);
                return s;
            } else {
                expectEnd(Keyword::If, errc::ExpectedIf);
                return s;
            }
        }
    }

    // The statements of a one-line If, up to its Else or the end of the line.
    void parseInline(Block &into, bool stopAtElse)
    {
        // Colons between statements are skipped. The If's Else, End If, a line break or the end of
        // the text stop the loop. In the Else part a second Else is no stop and fails as a
        // statement.
        for (;;) {
            if (at(TokenKind::NewLine) || at(TokenKind::End))
                return;
            if (at(TokenKind::Colon)) {
                advance();
                continue;
            }
            if (stopAtElse && atKeyword(Keyword::Else))
                return;
            if (atKeyword(Keyword::End) && isKeyword(peek(1), Keyword::If))
                return;
            parseStatement(into);
            expectEndOfStatement();
        }
    }

    void expectEnd(Keyword what, int number)
    {
        // End and the word are checked separately: a missing End is ExpectedEnd, and a wrong word
        // after it takes the caller's number.
        expect(Keyword::End, errc::ExpectedEnd);
        expect(what, number);
    }

    StmtPtr parseSelect()
    {
        // Each Case value is an ordinary expression, several joined by commas. Case Else ends the
        // list, so a Case after it finds no End Select and fails with ExpectedEnd. Blank lines may
        // come between the Select Case line and the first Case.
        auto s = make<SelectStmt>(advance());
        expect(Keyword::Case, errc::ExpectedCase);
        s->subject = parseExpression();
        skipToBlock();
        skipSeparators();
        while (accept(Keyword::Case)) {
            if (accept(Keyword::Else)) {
                s->hasElse = true;
                parseBlock(s->elseBody);
                break;
            }
            SelectStmt::Case c;
            do
                c.values.push_back(parseExpression());
            while (acceptOp(Op::Comma));
            parseBlock(c.body);
            s->cases.push_back(std::move(c));
        }
        expectEnd(Keyword::Select, errc::ExpectedSelect);
        return s;
    }

    StmtPtr parseFor()
    {
        // forDepth_ counts the For loops around a statement so that Exit For can be checked. Next
        // takes no counter name: in "Next i", i stands where the end of the statement is expected
        // and fails.
        const Token &tok = advance();
        if (accept(Keyword::Each)) {
            auto s = make<ForEachStmt>(tok);
            s->element = parseNameExpr();
            expect(Keyword::In, errc::ExpectedIn);
            s->collection = parseExpression();
            skipToBlock();
            ++forDepth_;
            parseBlock(s->body);
            --forDepth_;
            expect(Keyword::Next, errc::ExpectedNext);
            return s;
        }
        auto s = make<ForStmt>(tok);
        s->counter = parseNameExpr();
        expectOp(Op::Equal, errc::ExpectedEquals);
        s->from = parseExpression();
        expect(Keyword::To, errc::ExpectedTo);
        s->to = parseExpression();
        if (accept(Keyword::Step))
            s->step = parseExpression();
        skipToBlock();
        ++forDepth_;
        parseBlock(s->body);
        --forDepth_;
        expect(Keyword::Next, errc::ExpectedNext);
        return s;
    }

    StmtPtr parseDo()
    {
        // The test may stand after Do or after Loop, not both: "Do While a ... Loop Until b" fails
        // at Until.
        auto s = make<DoStmt>(advance());
        if (accept(Keyword::While)) {
            s->test = DoStmt::Test::WhileBefore;
            s->condition = parseExpression();
        } else if (accept(Keyword::Until)) {
            s->test = DoStmt::Test::UntilBefore;
            s->condition = parseExpression();
        }
        skipToBlock();
        ++doDepth_;
        parseBlock(s->body);
        --doDepth_;
        expect(Keyword::Loop, errc::ExpectedLoop);
        if (atKeyword(Keyword::While) || atKeyword(Keyword::Until)) {
            if (s->test != DoStmt::Test::None)
                fail(errc::ExpectedEndOfStatement, peek());
            s->test = advance().keyword == Keyword::While ? DoStmt::Test::WhileAfter : DoStmt::Test::UntilAfter;
            s->condition = parseExpression();
        }
        return s;
    }

    StmtPtr parseWhile()
    {
        // While ... Wend is stored as a Do with its test before the body. It does not raise
        // doDepth_, so Exit Do inside it is accepted only within an enclosing Do.
        auto s = make<DoStmt>(advance());
        s->test = DoStmt::Test::WhileBefore;
        s->condition = parseExpression();
        skipToBlock();
        parseBlock(s->body);
        expect(Keyword::Wend, errc::ExpectedWend);
        return s;
    }

    StmtPtr parseExit()
    {
        // Exit is checked against what surrounds it as it is read: Exit Do needs a Do, Exit For a
        // For, Exit Sub a Sub, Exit Function a Function, and Exit Property any of the three
        // accessors. The loop counters restart at 0 in each procedure, so a loop written around a
        // procedure's definition does not count.
        const Token &tok = advance();
        auto s = make<ExitStmt>(tok);
        const Token &what = peek();
        if (accept(Keyword::Do)) {
            s->what = ExitStmt::What::Do;
            if (doDepth_ == 0)
                fail(errc::InvalidExit, tok);
        } else if (accept(Keyword::For)) {
            s->what = ExitStmt::What::For;
            if (forDepth_ == 0)
                fail(errc::InvalidExit, tok);
        } else if (accept(Keyword::Sub)) {
            s->what = ExitStmt::What::Sub;
            if (!inProcedureOf({Procedure::Kind::Sub}))
                fail(errc::InvalidExit, tok);
        } else if (accept(Keyword::Function)) {
            s->what = ExitStmt::What::Function;
            if (!inProcedureOf({Procedure::Kind::Function}))
                fail(errc::InvalidExit, tok);
        } else if (accept(Keyword::Property)) {
            s->what = ExitStmt::What::Property;
            if (!inProcedureOf({Procedure::Kind::PropertyGet, Procedure::Kind::PropertyLet, Procedure::Kind::PropertySet}))
                fail(errc::InvalidExit, tok);
        } else {
            fail(errc::SyntaxError, what);
        }
        return s;
    }

    StmtPtr parseOnError()
    {
        // Only "On Error Resume Next" and "On Error GoTo 0" are accepted; resumeNext stays false
        // for the second. The 0 must be a number token holding the Integer 0.
        auto s = make<OnErrorStmt>(advance());
        expect(Keyword::Error, errc::SyntaxError);
        if (accept(Keyword::Resume)) {
            expect(Keyword::Next, errc::SyntaxError);
            s->resumeNext = true;
            return s;
        }
        const Token &tok = peek();
        if (!accept(Keyword::GoTo))
            fail(errc::SyntaxError, tok);
        const Token &target = peek();
        if (target.kind != TokenKind::Number || target.value.type() != com::VT_I2 || target.value.i2() != 0)
            fail(errc::SyntaxError, target, QStringLiteral("Only 'On Error GoTo 0' is supported by this script engine"));
        advance();
        return s;
    }

    bool inProcedureOf(std::initializer_list<Procedure::Kind> kinds) const
    {
        // False outside every procedure.
        return scope_ && std::find(kinds.begin(), kinds.end(), scope_->procedure->kind) != kinds.end();
    }

    // Sub, Function or Property Get/Let/Set, its modifiers read: a procedure of the script, or a
    // method of the class being read.
    void parseProcedure(bool isPublic, const Token *defaultTok)
    {
        // The header keyword decides the kind and the End word expected. Property requires a class
        // and one of Get, Let or Set, and among accessors Default is allowed only on Property Get.
        const Token &kind = advance();
        auto proc = std::make_unique<Procedure>();
        proc->isPublic = isPublic;
        proc->line = kind.line;
        Keyword end = kind.keyword;
        int endNumber = kind.keyword == Keyword::Function ? errc::ExpectedFunction : errc::ExpectedSub;
        if (kind.keyword == Keyword::Property) {
            if (!class_)
                fail(errc::MustBeInsideClass, kind);
            const Token &which = peek();
            if (accept(Keyword::Get))
                proc->kind = Procedure::Kind::PropertyGet;
            else if (accept(Keyword::Let))
                proc->kind = Procedure::Kind::PropertyLet;
            else if (accept(Keyword::Set))
                proc->kind = Procedure::Kind::PropertySet;
            else
                fail(errc::ExpectedLetSetGet, which);
            endNumber = errc::ExpectedProperty;
            if (defaultTok && proc->kind != Procedure::Kind::PropertyGet)
                fail(errc::DefaultOnlyOnGet, *defaultTok);
        } else {
            proc->kind = kind.keyword == Keyword::Function ? Procedure::Kind::Function : Procedure::Kind::Sub;
        }
        proc->isFunction = proc->kind == Procedure::Kind::Function || proc->kind == Procedure::Kind::PropertyGet;
        const Token &nameTok = peek();
        proc->name = expectName();
        proc->key = keyOf(proc->name);
        if (!class_)
            checkGlobalFree(proc->key, nameTok, true);
        ProcedureScope scope;
        scope.procedure = proc.get();
        proc->slotCount = 1; // the function's result
        // For a Function or Property Get, the procedure's own name is bound to slot 0, so "F = 1"
        // sets the result.
        if (proc->isFunction)
            scope.declared.insert(proc->key, 0);
        if (acceptOp(Op::LParen)) {
            if (!atOp(Op::RParen)) {
                do {
                    Parameter p;
                    // ByVal sets byVal; ByRef or no word leaves it false. Parentheses after the
                    // name, as in "a()", are read and leave no mark.
                    if (accept(Keyword::ByVal))
                        p.byVal = true;
                    else
                        accept(Keyword::ByRef);
                    const Token &paramTok = peek();
                    p.name = expectName();
                    p.key = keyOf(p.name);
                    if (acceptOp(Op::LParen))
                        expectOp(Op::RParen, errc::ExpectedRParen);
                    // Parameter names may not repeat, nor take a Function's own name, which
                    // already holds slot 0.
                    if (scope.declared.contains(p.key))
                        fail(errc::NameRedefined, paramTok);
                    scope.declared.insert(p.key, proc->slotCount++);
                    proc->params.push_back(std::move(p));
                } while (acceptOp(Op::Comma));
            }
            expectOp(Op::RParen, errc::ExpectedRParen);
        }
        // The body may start on the header's line.
        scope_ = &scope;
        // A procedure written inside a block (a With, a loop) stands outside it.
        const int withDepth = std::exchange(withDepth_, 0), forDepth = std::exchange(forDepth_, 0),
                  doDepth = std::exchange(doDepth_, 0);
        // With the enclosing With, For and Do counters at 0, ".x" and Exit For inside the body do
        // not see blocks written around the procedure; the counters are restored once the body is
        // read.
        parseBlock(proc->body);
        withDepth_ = withDepth;
        forDepth_ = forDepth;
        doDepth_ = doDepth;
        scope_ = nullptr;
        expectEnd(end, endNumber);
        // A method is resolved only at End Class; a script procedure is resolved at once, with no
        // class members to find.
        if (class_) {
            addMethod(std::move(proc), std::move(scope), nameTok, defaultTok);
            return;
        }
        resolve(scope, nullptr);
        // An earlier procedure with the same key is dropped before this one is added, so the later
        // definition wins.
        std::erase_if(program_.procedures, [&](const auto &earlier) { return earlier->key == proc->key; });
        program_.procedures.push_back(std::move(proc));
    }

    // --- classes ---

    void parseClass()
    {
        // The class name must be free among script names, and the header must end its line. While
        // class_ is set, procedures and fields go to the class. The loop stops at any End, and
        // expectEnd then requires End Class. A Class inside a class fails as a member.
        advance();
        const Token &nameTok = peek();
        auto cls = std::make_unique<ClassDef>();
        cls->name = expectName();
        cls->key = keyOf(cls->name);
        cls->line = nameTok.line;
        checkGlobalFree(cls->key, nameTok);
        skipToBlock();
        class_ = cls.get();
        for (;;) {
            skipSeparators();
            if (atKeyword(Keyword::End) || at(TokenKind::End))
                break;
            parseClassMember();
            expectEndOfStatement();
        }
        expectEnd(Keyword::Class, errc::ExpectedClass);
        // The methods' names are known once the whole class is.
        for (ProcedureScope &scope : classScopes_)
            resolve(scope, class_);
        // The scopes wait until here because a method may use a member declared below it. Clearing
        // them lets the next class start empty.
        classScopes_.clear();
        class_ = nullptr;
        program_.classes.push_back(std::move(cls));
    }

    // A member variable ("Public x", "Private a(3)", "Dim y") or a method.
    void parseClassMember()
    {
        // Public and Private lead to fields unless a procedure header follows. Dim always declares
        // public fields, and a bare header is a public procedure. Default must follow Public
        // directly: after Private, or with no modifier, it is DefaultNeedsPublic.
        const Token &first = peek();
        bool isPublic = true;
        const Token *defaultTok = nullptr;
        if (accept(Keyword::Public)) {
            if (atDefault()) {
                defaultTok = &advance();
            } else if (!startsProcedureAt(0)) {
                parseFields(true);
                return;
            }
        } else if (accept(Keyword::Private)) {
            isPublic = false;
            if (atDefault())
                fail(errc::DefaultNeedsPublic, peek());
            if (!startsProcedureAt(0)) {
                parseFields(false);
                return;
            }
        } else if (accept(Keyword::Dim)) {
            parseFields(true);
            return;
        } else if (first.kind == TokenKind::Identifier && first.text.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0 &&
                   startsProcedureAt(1)) {
            fail(errc::DefaultNeedsPublic, first);
        }
        if (!startsProcedureAt(0))
            fail(errc::ExpectedStatement, peek());
        parseProcedure(isPublic, defaultTok);
    }

    int addMember(ClassMember member, const Token &at)
    {
        ClassDef &cls = *class_;
        // Member names are unique in a class. The index is the member's position in `members`,
        // which memberByKey records.
        if (cls.memberByKey.contains(member.key))
            fail(errc::NameRedefined, at);
        const int index = int(cls.members.size());
        cls.memberByKey.insert(member.key, index);
        cls.members.push_back(std::move(member));
        return index;
    }

    void parseFields(bool isPublic)
    {
        // Each field's index is its position in the class's fields. Array bounds follow
        // parseDeclarator's rules and count toward the same element cap as script arrays.
        do {
            const Token &tok = peek();
            Declaration d = parseDeclarator();
            ClassMember member;
            member.name = d.name;
            member.key = d.key;
            member.isPublic = isPublic;
            member.field = int(class_->fields.size());
            addMember(std::move(member), tok);
            class_->fields.push_back(std::move(d));
        } while (acceptOp(Op::Comma));
    }

    void addMethod(std::unique_ptr<Procedure> proc, ProcedureScope scope, const Token &nameTok, const Token *defaultTok)
    {
        ClassDef &cls = *class_;
        Procedure *p = proc.get();
        p->owner = &cls;
        // Class_Initialize and Class_Terminate are recorded only when they are Subs. With
        // parameters they fail; written as Functions they are ordinary methods.
        if (p->kind == Procedure::Kind::Sub &&
            (p->key == QLatin1String("class_initialize") || p->key == QLatin1String("class_terminate"))) {
            if (!p->params.empty())
                fail(errc::InitializeTerminateArguments, nameTok);
            (p->key == QLatin1String("class_initialize") ? cls.initialize : cls.terminate) = p;
        }
        // A Sub or Function and a property may share a name: the member then has both, and a read
        // or a call runs the later of the Sub (Function) and the Property Get.
        const bool isMethod = p->kind == Procedure::Kind::Sub || p->kind == Procedure::Kind::Function;
        int index = -1;
        const auto found = cls.memberByKey.constFind(p->key);
        if (found == cls.memberByKey.cend()) {
            ClassMember member;
            member.name = p->name;
            member.key = p->key;
            member.kind = isMethod ? ClassMember::Kind::Method : ClassMember::Kind::Property;
            index = addMember(std::move(member), nameTok);
        } else {
            index = *found;
            const ClassMember &existing = cls.members[index];
            // A field of the same name, or a second Sub or Function, is NameRedefined; a Sub
            // beside properties of that name is allowed.
            if (existing.kind == ClassMember::Kind::Field || (isMethod && existing.method))
                fail(errc::NameRedefined, nameTok);
        }
        ClassMember &member = cls.members[index];
        if (isMethod) {
            member.method = p;
            member.read = p;
        } else {
            member.kind = ClassMember::Kind::Property;
            const Procedure *&accessor = p->kind == Procedure::Kind::PropertyGet   ? member.get
                                         : p->kind == Procedure::Kind::PropertyLet ? member.let
                                                                                   : member.set;
            // Each accessor may be written once, and Let and Set need at least the value
            // parameter.
            if (accessor)
                fail(errc::NameRedefined, nameTok);
            if (p->kind != Procedure::Kind::PropertyGet && p->params.empty())
                fail(errc::PropertyNeedsArgument, nameTok);
            accessor = p;
            if (p->kind == Procedure::Kind::PropertyGet)
                member.read = p;
            // Let and Set take the value after the arguments that Get takes.
            const auto arguments = [](const Procedure *a) {
                return a->kind == Procedure::Kind::PropertyGet ? a->params.size() : a->params.size() - 1;
            };
            // Every accessor already present must take as many arguments as this one: Get(i) with
            // Let(i, v) both take one, while Get() with Let(i, v) fails. `p` is in the list too
            // and matches itself.
            for (const Procedure *other : {member.get, member.let, member.set}) {
                if (other && arguments(other) != arguments(p))
                    fail(errc::InconsistentPropertyArguments, nameTok);
            }
        }
        // At most one member per class may be the default.
        if (defaultTok) {
            if (cls.defaultMember >= 0)
                fail(errc::MultipleDefaults, *defaultTok);
            cls.defaultMember = index;
        }
        cls.procedures.push_back(std::move(proc));
        // The scope, names and all, is kept until End Class resolves it.
        classScopes_.push_back(std::move(scope));
    }

    // Gives every name of a procedure its slot: declared names theirs; in a method the members of
    // its class theirs; any other name a slot of its own, used when at run time nothing outside
    // the procedure has that name.
    static void resolve(ProcedureScope &scope, const ClassDef *cls)
    {
        Procedure &procedure = *scope.procedure;
        const auto memberOf = [cls](const QString &key) { return cls ? cls->memberByKey.value(key, -1) : -1; };
        QHash<QString, int> implicit;
        for (NameExpr *n : scope.names) {
            // In Function F, a call to F such as F(1) or Call F refers to the member F in a class,
            // and to no member and no slot at script level, rather than to slot 0, which "F = 1"
            // uses.
            if (scope.callees.contains(n) && procedure.isFunction && n->key == procedure.key) {
                n->member = memberOf(n->key); // the function calling itself
                continue;
            }
            if (const auto it = scope.declared.constFind(n->key); it != scope.declared.cend()) {
                n->slot = *it;
                n->declared = true;
                n->constant = scope.constantSlots.contains(*it);
                continue;
            }
            // Members come after locals, so a local or parameter hides a class member of the same
            // name.
            if ((n->member = memberOf(n->key)) >= 0)
                continue;
            // Each undeclared name gets one new slot shared by all its uses: in Sub S(a) with no
            // Dim, x and then y get slots 2 and 3.
            auto it = implicit.find(n->key);
            if (it == implicit.end())
                it = implicit.insert(n->key, procedure.slotCount++);
            n->slot = *it;
        }
        // localNames records every name with its slot, whether it was declared and whether it is
        // constant.
        for (auto it = scope.declared.cbegin(); it != scope.declared.cend(); ++it)
            procedure.localNames.insert(it.key(), LocalName{*it, true, scope.constantSlots.contains(*it)});
        for (auto it = implicit.cbegin(); it != implicit.cend(); ++it)
            procedure.localNames.insert(it.key(), LocalName{*it, false, false});
    }

    // --- expressions ---
    ExprPtr parseExpression() { return parseBinary(0); }

    static BinaryOp binaryOpOf(const Token &tok, bool &ok)
    {
        // `ok` tells whether the token is a binary operator at all; when it is false the returned
        // value means nothing. "=" maps to Equal, so inside an expression it always compares.
        ok = true;
        if (tok.kind == TokenKind::Operator) {
            switch (tok.op) {
            case Op::Plus: return BinaryOp::Add;
            case Op::Minus: return BinaryOp::Subtract;
            case Op::Star: return BinaryOp::Multiply;
            case Op::Slash: return BinaryOp::Divide;
            case Op::Backslash: return BinaryOp::IntDivide;
            case Op::Caret: return BinaryOp::Power;
            case Op::Ampersand: return BinaryOp::Concat;
            case Op::Equal: return BinaryOp::Equal;
            case Op::NotEqual: return BinaryOp::NotEqual;
            case Op::Less: return BinaryOp::Less;
            case Op::Greater: return BinaryOp::Greater;
            case Op::LessEqual: return BinaryOp::LessEqual;
            case Op::GreaterEqual: return BinaryOp::GreaterEqual;
            default: break;
            }
        } else if (tok.kind == TokenKind::Identifier) {
            switch (tok.keyword) {
            case Keyword::Mod: return BinaryOp::Mod;
            case Keyword::And: return BinaryOp::And;
            case Keyword::Or: return BinaryOp::Or;
            case Keyword::Xor: return BinaryOp::Xor;
            case Keyword::Eqv: return BinaryOp::Eqv;
            case Keyword::Imp: return BinaryOp::Imp;
            case Keyword::Is: return BinaryOp::Is;
            default: break;
            }
        }
        ok = false;
        return BinaryOp::Add;
    }

    ExprPtr parseBinary(int minPrecedence, ExprPtr left = nullptr)
    {
        // Precedence climbing: an operator binds here only at minPrecedence or higher, and its
        // right side is read one level higher, so equal levels group to the left. 1 - 2 - 3 is (1
        // - 2) - 3, and 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64. A caller may pass an operand already read
        // as `left`.
        Depth depth(*this);
        if (!left)
            left = parseOperand();
        for (;;) {
            bool ok = false;
            const Token &tok = peek();
            const BinaryOp op = binaryOpOf(tok, ok);
            if (!ok || precedenceOf(op) < minPrecedence)
                return left;
            advance();
            ExprPtr right = parseBinary(precedenceOf(op) + 1);
            auto b = std::make_unique<BinaryExpr>();
            b->line = tok.line;
            b->column = tok.column;
            b->op = op;
            // Records whether each side is a written literal, which compareValues uses to decide
            // how a text and a number compare.
            b->leftConstant = isConstantExpr(left.get());
            b->rightConstant = isConstantExpr(right.get());
            b->left = std::move(left);
            b->right = std::move(right);
            left = std::move(b);
        }
    }

    ExprPtr parseOperand()
    {
        Depth depth(*this);
        const Token &tok = peek();
        UnaryOp op;
        int precedence;
        // Not reads its operand at level 7, so "Not a = b" is Not (a = b) while "Not a And b" is
        // (Not a) And b. A sign reads at 14, so "-a * b" is (-a) * b.
        if (isKeyword(tok, Keyword::Not)) {
            op = UnaryOp::Not;
            precedence = kNotPrecedence;
        } else if (tok.kind == TokenKind::Operator && (tok.op == Op::Minus || tok.op == Op::Plus)) {
            op = tok.op == Op::Minus ? UnaryOp::Negate : UnaryOp::Plus;
            precedence = kNegatePrecedence;
        } else {
            return parsePostfix();
        }
        advance();
        ExprPtr operand = parseBinary(precedence);
        // A written negative number is a literal.
        if (op == UnaryOp::Negate && operand->kind == Expr::Kind::Literal &&
            isNumericLiteral(static_cast<const LiteralExpr &>(*operand).value)) {
            // Only a bare number is folded: "-5" becomes the literal -5, while "-2 ^ 2" and "-(5)"
            // stay negations. The literal takes the position of the minus sign.
            auto &literal = static_cast<LiteralExpr &>(*operand);
            literal.value = negated(literal.value);
            literal.line = tok.line;
            literal.column = tok.column;
            return operand;
        }
        auto u = std::make_unique<UnaryExpr>();
        u->line = tok.line;
        u->column = tok.column;
        u->op = op;
        u->operand = std::move(operand);
        return u;
    }

    ExprPtr literal(const Token &tok, com::Variant value)
    {
        // Builds the literal and moves past its token.
        auto l = std::make_unique<LiteralExpr>();
        l->line = tok.line;
        l->column = tok.column;
        l->value = std::move(value);
        advance();
        return l;
    }

    ExprPtr parsePrimary()
    {
        // fail never returns, so no case falls into the next. A parenthesised expression stays a
        // ParenExpr, which the call code treats as a by-value mark. Soft keywords are read as
        // names.
        const Token &tok = peek();
        switch (tok.kind) {
        case TokenKind::Number:
        case TokenKind::String:
        case TokenKind::Date: return literal(tok, tok.value);
        case TokenKind::Operator:
            if (tok.op == Op::Dot)
                return parseWithMember();
            if (tok.op == Op::LParen) {
                advance();
                auto p = std::make_unique<ParenExpr>();
                p->line = tok.line;
                p->column = tok.column;
                p->inner = parseExpression();
                expectOp(Op::RParen, errc::ExpectedRParen);
                return p;
            }
            fail(errc::ExpectedExpression, tok);
        case TokenKind::End:
            // Eval's text that ends where an operand is still missing ("1 + ").
            fail(expressionOnly_ ? errc::SyntaxError : errc::ExpectedExpression, tok);
        case TokenKind::Identifier:
            if (isSoftKeyword(tok.keyword))
                return makeName(advance());
            switch (tok.keyword) {
            case Keyword::None: return makeName(advance());
            case Keyword::True: return literal(tok, com::Variant(true));
            case Keyword::False: return literal(tok, com::Variant(false));
            case Keyword::Empty: return literal(tok, com::Variant());
            case Keyword::Null: return literal(tok, com::Variant::null());
            case Keyword::Nothing: return literal(tok, com::Variant(com::DispatchPtr()));
            case Keyword::New: {
                auto n = make<NewExpr>(advance());
                n->name = expectName();
                n->key = keyOf(n->name);
                return n;
            }
            case Keyword::Me: return make<MeExpr>(advance());
            case Keyword::Reserved: fail(errc::ExpectedIdentifier, tok);
            default: fail(errc::ExpectedExpression, tok);
            }
        default: fail(errc::ExpectedExpression, tok);
        }
    }

    // The name after a "." that has been read: a member of `object`.
    ExprPtr parseMember(ExprPtr object, const Token &dot)
    {
        // Any identifier may follow the dot, keywords included, so obj.End and obj.Class are
        // members. The member name is not resolved and joins no scope.
        const Token &member = peek();
        if (member.kind != TokenKind::Identifier)
            fail(errc::ExpectedIdentifier, member);
        advance();
        auto m = make<MemberExpr>(dot);
        m->object = std::move(object);
        m->name = member.text;
        return m;
    }

    // ".Member" inside With: a member of the innermost With's object. Outside every With it is an
    // error when it runs, not one that keeps the whole text from running.
    ExprPtr parseWithMember()
    {
        // `level` is the index of the innermost open With, counted from 0 at the outermost;
        // outside every With it is -1.
        const Token &dot = advance();
        auto object = make<WithObjectExpr>(dot);
        object->level = withDepth_ - 1;
        return parseMember(std::move(object), dot);
    }

    StmtPtr parseWith()
    {
        // The object is read before the level rises, so a ".x" inside the With's own object refers
        // to the With around it.
        auto s = make<WithStmt>(advance());
        s->object = parseExpression();
        skipToBlock();
        s->level = withDepth_++;
        parseBlock(s->body);
        --withDepth_;
        expectEnd(Keyword::With, errc::ExpectedWith);
        return s;
    }

    // A primary followed by ".Member" and "(arguments)" in any order.
    ExprPtr parsePostfix()
    {
        // A literal is never called, so a "(" after one ends the chain. Each "(...)" marks its
        // callee as called, so a(1) marks a whatever a holds.
        ExprPtr e = parsePrimary();
        for (;;) {
            const Token &tok = peek();
            // Inside With, " .Member" after a blank starts an argument of its own ("Foo .Bar").
            if (atOp(Op::Dot) && !(withDepth_ > 0 && tok.spaceBefore)) {
                advance();
                e = parseMember(std::move(e), tok);
            } else if (atOp(Op::LParen) && e->kind != Expr::Kind::Literal) {
                advance();
                auto c = std::make_unique<CallExpr>();
                c->line = e->line;
                c->column = e->column;
                c->callee = std::move(e);
                parseArguments(c->args, /*inParens=*/true);
                expectOp(Op::RParen, errc::ExpectedRParen);
                noteCallee(c->callee.get());
                e = std::move(c);
            } else {
                return e;
            }
        }
    }

    // `t_` never changes after construction, so token references returned by peek and advance stay
    // valid for the parser's life.
    std::vector<Token> t_;
    std::size_t pos_ = 0;
    Program &program_;
    const bool dynamicNames_;
    const bool expressionOnly_;
    const std::uintptr_t stackLimit_;
    // Set only while a procedure body is read; names made then are queued in it.
    ProcedureScope *scope_ = nullptr;
    ClassDef *class_ = nullptr; // the class being read
    std::vector<ProcedureScope> classScopes_; // its methods', resolved at End Class
    // The number of open With blocks, which is also the level of the next With.
    int withDepth_ = 0;
    // Open Do and For loops, counted for the Exit checks and set to 0 while a procedure body is
    // read.
    int doDepth_ = 0;
    int forDepth_ = 0;
    // Open one-line Ifs, in which an Else ends a statement.
    int inlineIf_ = 0;
    // The current nesting, kept by Depth.
    int depth_ = 0;
    // Array elements declared so far by the whole text, checked against kMaxArrayElements.
    qsizetype declaredElements_ = 0;
    // Set after the first top-level item, which closes the only place where Option Explicit may
    // stand.
    bool sawStatement_ = false;
};

} // namespace

std::unique_ptr<Program> parse(const QString &source, int startLine, ParseMode mode)
{
    // The whole text is split into lines and tokenized before parsing, and a lexer CompileError
    // stops everything here. The stack limit is taken before the parser's recursion starts. On any
    // error the exception propagates and the partly filled Program is freed.
    auto program = std::make_unique<Program>();
    program->startLine = startLine;
    program->lines = splitLines(source);
    const StackGuard stack;
    Parser parser(tokenize(source, startLine), *program, mode, stack.limit());
    if (mode == ParseMode::Expression)
        parser.parseExpressionText();
    else
        parser.parseProgram();
    return program;
}

} // namespace script
