// The syntax tree the parser builds and the interpreter walks. Nodes keep their line and column
// for error reports; names keep the slot the parser gave them and the resolution the interpreter
// found for them the first time they ran.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/script/Lexer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace script {

struct Procedure;
struct ClassDef;
class Interpreter;
class ScriptMade;

enum class BinaryOp : quint8 {
    Add, Subtract, Multiply, Divide, IntDivide, Mod, Power, Concat,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Is,
    And, Or, Xor, Eqv, Imp,
};

enum class UnaryOp : quint8 { Negate, Plus, Not };

struct Expr {
    enum class Kind : quint8 { Literal, Name, Member, Call, Unary, Binary, Paren, New, Me, WithObject };
    explicit Expr(Kind k) : kind(k) {}
    virtual ~Expr() = default;
    Kind kind;
    int line = 0;
    int column = 0;
};
using ExprPtr = std::unique_ptr<Expr>;

// Lets go of a chain that grows on one side (the left operand of "1+1+1...", the object of
// "a.b.c...", the callee of "a(0)(0)..."), link by link: a chain of any length is freed without a
// native frame per link. The other children of a link nest only as deep as the parser allows.
void releaseChain(ExprPtr &link) noexcept;

struct LiteralExpr final : Expr {
    LiteralExpr() : Expr(Kind::Literal) {}
    com::Variant value;
};

// Where a name was found the last time it ran; only lasting answers are kept.
struct NameCache {
    enum class Kind : quint8 { None, Global, Item, Builtin, GlobalMember };
    Kind kind = Kind::None;
    void *target = nullptr; // the global, item or built-in
    com::DispId id = com::DISPID_UNKNOWN;
};

struct NameExpr final : Expr {
    NameExpr() : Expr(Kind::Name) {}
    QString name; // as written
    QString key;  // lower case
    // In a procedure: the slot of its parameter, local variable, constant or function result;
    // or of the local variable it becomes when nothing outside the procedure has that name.
    int slot = -1;
    bool declared = false; // the slot is a declaration of the procedure, not an implicit variable
    bool constant = false; // the slot holds a constant of the procedure
    // In a method of a class: the member of the class the name stands for, when it is no local.
    int member = -1;
    // Written in text that Execute or Eval runs inside a procedure: the name is looked up when it
    // runs, among the locals of that procedure (and the members of its object) first.
    bool dynamic = false;
    // Called: "F(1)", "Call F", "F 1". In Eval's or Execute's text inside Function F, F(...) is
    // then the function, not its result.
    bool called = false;
    mutable NameCache cache;
};

struct MemberExpr final : Expr {
    MemberExpr() : Expr(Kind::Member) {}
    ~MemberExpr() override { releaseChain(object); }
    ExprPtr object;
    QString name;
    // The dispatch id found for the object of the last call.
    mutable std::weak_ptr<com::Dispatch> cachedObject;
    mutable const void *cachedRaw = nullptr;
    mutable com::DispId cachedId = com::DISPID_UNKNOWN;
    mutable ScriptMade *cachedMade = nullptr; // the object, when the script made it
};

// f(a, b): a call, an array element or an object's default member; an argument left out is null.
struct CallExpr final : Expr {
    CallExpr() : Expr(Kind::Call) {}
    ~CallExpr() override { releaseChain(callee); }
    ExprPtr callee;
    std::vector<ExprPtr> args;
};

struct UnaryExpr final : Expr {
    UnaryExpr() : Expr(Kind::Unary) {}
    UnaryOp op = UnaryOp::Negate;
    ExprPtr operand;
};

struct BinaryExpr final : Expr {
    BinaryExpr() : Expr(Kind::Binary) {}
    ~BinaryExpr() override { releaseChain(left); }
    BinaryOp op = BinaryOp::Add;
    ExprPtr left;
    ExprPtr right;
    // A comparison of a number with a text converts the side that is no constant written in the
    // script to the constant's type, as VBScript does.
    bool leftConstant = false;
    bool rightConstant = false;
};

// New ClassName: a new instance of a class of the script.
struct NewExpr final : Expr {
    NewExpr() : Expr(Kind::New) {}
    QString name;
    QString key;
};

// Me: the object whose method runs.
struct MeExpr final : Expr {
    MeExpr() : Expr(Kind::Me) {}
};

// The object of an enclosing With, which ".Member" inside it stands on.
struct WithObjectExpr final : Expr {
    WithObjectExpr() : Expr(Kind::WithObject) {}
    int level = 0; // 0 for the outermost With of the procedure or text; -1 outside every With
};

// Whether an expression is a constant written in the script: a literal, signed or in parentheses.
bool isConstantExpr(const Expr *e);

// (x): the value of x; as an argument it is passed by value.
struct ParenExpr final : Expr {
    ParenExpr() : Expr(Kind::Paren) {}
    ExprPtr inner;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct Stmt {
    enum class Kind : quint8 {
        Call, Assign, ReDim, Erase, If, Select, For, ForEach, Do, Exit, OnError, With,
    };
    explicit Stmt(Kind k) : kind(k) {}
    virtual ~Stmt() = default;
    Kind kind;
    int line = 0;
    int column = 0;
};

struct CallStmt final : Stmt {
    CallStmt() : Stmt(Kind::Call) {}
    ExprPtr callee; // a name, a member or any expression whose value is called
    std::vector<ExprPtr> args;
};

struct AssignStmt final : Stmt {
    AssignStmt() : Stmt(Kind::Assign) {}
    ExprPtr target; // a name, a member, or a call (element or indexed property)
    ExprPtr value;
    bool isSet = false;
};

struct ReDimStmt final : Stmt {
    ReDimStmt() : Stmt(Kind::ReDim) {}
    struct Entry {
        std::unique_ptr<NameExpr> name;
        std::vector<ExprPtr> bounds;
    };
    bool preserve = false;
    std::vector<Entry> entries;
};

struct EraseStmt final : Stmt {
    EraseStmt() : Stmt(Kind::Erase) {}
    std::vector<ExprPtr> targets; // a variable or an array element; one, or the run fails
};

struct IfStmt final : Stmt {
    IfStmt() : Stmt(Kind::If) {}
    struct Branch {
        ExprPtr condition;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
};

struct SelectStmt final : Stmt {
    SelectStmt() : Stmt(Kind::Select) {}
    struct Case {
        std::vector<ExprPtr> values;
        Block body;
    };
    ExprPtr subject;
    std::vector<Case> cases;
    bool hasElse = false;
    Block elseBody;
};

struct ForStmt final : Stmt {
    ForStmt() : Stmt(Kind::For) {}
    std::unique_ptr<NameExpr> counter;
    ExprPtr from;
    ExprPtr to;
    ExprPtr step; // null: 1
    Block body;
};

struct ForEachStmt final : Stmt {
    ForEachStmt() : Stmt(Kind::ForEach) {}
    std::unique_ptr<NameExpr> element;
    ExprPtr collection;
    Block body;
};

struct DoStmt final : Stmt {
    DoStmt() : Stmt(Kind::Do) {}
    enum class Test : quint8 { None, WhileBefore, UntilBefore, WhileAfter, UntilAfter };
    Test test = Test::None;
    ExprPtr condition;
    Block body;
};

struct ExitStmt final : Stmt {
    ExitStmt() : Stmt(Kind::Exit) {}
    enum class What : quint8 { Do, For, Sub, Function, Property };
    What what = What::Do;
};

struct OnErrorStmt final : Stmt {
    OnErrorStmt() : Stmt(Kind::OnError) {}
    bool resumeNext = false;
};

// With object ... End With: the object is evaluated once and stands behind every ".Member" of the
// body.
struct WithStmt final : Stmt {
    WithStmt() : Stmt(Kind::With) {}
    ExprPtr object;
    Block body;
    int level = 0; // as WithObjectExpr counts
};

// A variable declared with Dim (or Public, Private, ReDim at the top of a procedure): its slot
// in a procedure, and its array size when it was declared with one.
struct Declaration {
    QString name;
    QString key;
    int line = 0;
    int column = 0;
    bool isArray = false;       // Dim a() or Dim a(3)
    std::vector<qint32> bounds; // upper bounds; empty for Dim a()
};

// The most elements an array may have (all dimensions together): about 40 MB of Variants. A larger
// Dim or ReDim is "Out of memory" instead of an allocation that could take the host down.
constexpr qsizetype kMaxArrayElements = qsizetype(1) << 20;

// The number of elements of an array with these counts per dimension; -1 beyond kMaxArrayElements.
inline qsizetype elementCount(const QList<qint32> &counts)
{
    qsizetype total = 1;
    for (qint32 c : counts) {
        if (c < 0)
            return -1;
        total *= c;
        if (total > kMaxArrayElements)
            return -1;
    }
    return total;
}

// A declared array's value when its declaration is reached: fixed when it was declared with a size.
inline com::Variant declaredArray(const Declaration &d)
{
    if (d.bounds.empty())
        return com::Variant(com::SafeArray{});
    QList<qint32> counts;
    for (qint32 b : d.bounds)
        counts.append(b + 1);
    return com::Variant(com::SafeArray::ofSize(counts, true));
}

struct Constant {
    QString name;
    QString key;
    com::Variant value;
};

struct Parameter {
    QString name;
    QString key;
    bool byVal = false;
};

struct Program;

// A name of a procedure's own: a parameter, a local variable or constant, the function's result,
// or a name it uses that becomes a local when nothing outside the procedure has it.
struct LocalName {
    int slot = -1;
    bool declared = false;
    bool constant = false;
};

struct Procedure {
    enum class Kind : quint8 { Sub, Function, PropertyGet, PropertyLet, PropertySet };
    const Program *program = nullptr; // the text it came from
    const ClassDef *owner = nullptr;  // the class of a method, null for a procedure of the script
    QString name;
    QString key;
    Kind kind = Kind::Sub;
    bool isFunction = false; // it has a result: a Function or a Property Get
    bool isPublic = true;    // a method that code outside its class may call
    std::vector<Parameter> params;
    Block body;
    int line = 0;
    // Slots: 0 is the function's result; then the parameters, the declared variables, the
    // constants and the implicit variables.
    int slotCount = 0;
    std::vector<std::pair<int, Declaration>> arrays; // declared arrays made at each call
    std::vector<std::pair<int, com::Variant>> constants;
    QHash<QString, LocalName> localNames; // for the text that Execute runs inside it
};

// A member of a class: a variable, a Sub or Function, or a property with its Get, Let and Set (and
// maybe a Sub or Function of its name too).
struct ClassMember {
    enum class Kind : quint8 { Field, Method, Property };
    QString name;
    QString key;
    Kind kind = Kind::Field;
    bool isPublic = true;              // a field's
    int field = -1;                    // a field's place among the instance's variables
    const Procedure *method = nullptr; // a Sub or Function
    const Procedure *get = nullptr;    // a property's accessors, each public or private of its own
    const Procedure *let = nullptr;
    const Procedure *set = nullptr;
    const Procedure *read = nullptr; // what a read or a call runs: the method or the Get, the later

    // Whether code outside the class reaches any of it.
    bool hasPublicPart() const
    {
        switch (kind) {
        case Kind::Field: return isPublic;
        case Kind::Method: return method->isPublic;
        case Kind::Property:
            return (method && method->isPublic) || (get && get->isPublic) || (let && let->isPublic) ||
                   (set && set->isPublic);
        }
        return false;
    }
};

// Class Name ... End Class. Members are numbered from 0 in the order they are declared; code
// outside the class reaches the public ones by the dispatch id one above their number.
struct ClassDef {
    const Program *program = nullptr;
    QString name;
    QString key;
    int line = 0;
    std::vector<ClassMember> members;
    QHash<QString, int> memberByKey;
    std::vector<Declaration> fields; // the instance's variables, by their place
    int defaultMember = -1;
    const Procedure *initialize = nullptr; // Class_Initialize, Class_Terminate
    const Procedure *terminate = nullptr;
    std::vector<std::unique_ptr<Procedure>> procedures;
};

// One parsed text: its top-level code, its procedures, classes and top-level declarations.
struct Program {
    Block code;
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::vector<Declaration> globals;
    std::vector<Constant> constants;
    ExprPtr expression; // the expression of a text parsed for Eval
    bool optionExplicit = false;
    // Text that the script itself ran (Execute, ExecuteGlobal, Eval): its errors are reported at
    // the statement of the script that ran it.
    bool nested = false;
    int startLine = 0;
    QStringList lines; // the source lines, for error reports
};

} // namespace script
