// Text that the script itself runs: Execute (in the scope of the code that calls it),
// ExecuteGlobal (in the engine's global scope), Eval (an expression), and GetRef. What such text
// does counts against the same step budget, statement by statement, as the script's own code.
#include "platform/script/Interpreter_p.h"

namespace script {

using namespace com;

namespace {

// Compiling costs a step for so many characters of the text, and a text that defines procedures
// or classes, which the engine keeps, costs as much again as a hundred statements: a loop cannot
// fill the memory with kept texts.
constexpr quint64 kCharactersPerCompileStep = 4;
constexpr quint64 kStepsPerKeptText = 100;

} // namespace

std::unique_ptr<Program> Interpreter::compile(const QString &code, ParseMode mode)
{
    checkStack(); // text that runs Execute on itself nests like a procedure calling itself
    draw(1 + quint64(code.size()) / kCharactersPerCompileStep);
    std::unique_ptr<Program> program;
    try {
        program = parse(code, 0, mode);
    } catch (const CompileError &e) {
        // A fault of the text is an error of the statement that ran it, which On Error Resume
        // Next may pass over.
        const ScriptError &fault = e.error();
        throw RuntimeError(fault.number, fault.scode, fault.description, fault.source);
    }
    program->nested = true;
    if (!program->procedures.empty() || !program->classes.empty())
        draw(kStepsPerKeptText);
    return program;
}

void Interpreter::execute(const QString &code, bool global)
{
    Frame &scope = scopeFrame();
    const bool local = !global && (scope.procedure || scope.self);
    std::unique_ptr<Program> program = compile(code, local ? ParseMode::Local : ParseMode::Script);
    // Procedures and classes are the engine's wherever the text runs; its Dim and Const make
    // locals of the procedure it runs in.
    declareProgram(*program, !local, true);
    if (local) {
        const auto declare = [&](const QString &key, const Variant &value) {
            if (scope.procedure) {
                const auto it = scope.procedure->localNames.constFind(key);
                if (it != scope.procedure->localNames.cend()) {
                    if (it->declared)
                        return;
                    // A name the procedure's own code uses: from now on it is this local there too.
                    if (!scope.extra)
                        scope.extra = std::make_unique<ExtraLocals>();
                    if (!scope.extra->declaredSlots.contains(it->slot)) {
                        scope.extra->declaredSlots.append(it->slot);
                        scope.locals[it->slot] = value;
                        chargeSize(value);
                    }
                    return;
                }
            }
            if (scope.extra && scope.extra->byKey.contains(key))
                return;
            Variant *slot = newLocal(key);
            *slot = value;
            chargeSize(*slot);
        };
        for (const Declaration &d : program->globals)
            declare(d.key, d.isArray ? declaredArray(d) : Variant());
        for (const Constant &c : program->constants)
            declare(c.key, c.value);
    }

    Frame frame;
    frame.program = program.get();
    frame.caller = frame_;
    frame.callerStatement = statement_;
    if (local) {
        frame.procedure = scope.procedure;
        frame.locals = scope.locals;
        frame.self = scope.self;
        frame.scope = &scope;
    }
    const Program &text = *program;
    // A text whose procedures or classes the engine now has stays with it; one of statements
    // only goes once it has run.
    if (!text.procedures.empty() || !text.classes.empty())
        programs_.push_back(std::move(program));
    const FrameScope running(*this, frame);
    execBlock(text.code);
}

Variant Interpreter::evaluate(const QString &expression)
{
    const std::unique_ptr<Program> program = compile(expression, ParseMode::Expression);
    // No frame of its own: its names are those of the code that calls Eval.
    return eval(*program->expression);
}

Variant Interpreter::procedureReference(const QString &name)
{
    const Global *g = findGlobal(name.toLower());
    if (!g || g->kind != Global::Kind::Procedure)
        throw RuntimeError(errc::InvalidCall, name);
    return Variant(DispatchPtr(std::make_shared<ProcedureRef>(lifeline_, *g->procedure)));
}

} // namespace script
