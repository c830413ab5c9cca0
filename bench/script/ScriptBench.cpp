// Scripts that drive the report control: a loop of 100 000 member calls (a report script filling
// cells), many short scripts, each in an engine of its own (cell and button scripts), and cells
// filled with the texts a RegExp makes. Each figure is printed beside its floor, the same dispatch
// calls (and the same finds) made straight from C++, measured in the same run, and their ratio.
#include "bench/support/PathAndFloor.h"
#include "platform/com/DispatchTable.h"
#include "platform/script/Engine.h"

#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace com;
using Clock = std::chrono::steady_clock;

constexpr int Calls = 100000;
constexpr int ShortRuns = 10000;

// A grid's cell writes, without the grid: the member stores the text in a fixed table.
class Cells final : public Dispatch, public std::enable_shared_from_this<Cells> {
public:
    static const DispatchTable<Cells> &table()
    {
        static const MemberRow rows[] = {{1, "SetCell", MemberKind::Method, "short row; short col; BSTR text", "BOOL"}};
        static const InterfaceInfo info = InterfaceInfo::fromRows({}, QStringLiteral("Cells"), rows);
        static const DispatchTable<Cells> t(info, {bindMethod<&Cells::SetCell>(1)},
                                            [](const MemberInfo &m) { return Exception(E_NOTIMPL, m.name); });
        return t;
    }
    std::shared_ptr<void> queryInterface(const Iid &iid) override
    {
        return iid == Dispatch::iid() ? interfaceOf<Dispatch>(shared_from_this()) : nullptr;
    }
    HResult idOfName(const QString &name, DispId &id) override { return table().idOfName(name, id); }
    HResult invoke(DispId id, quint16 flags, std::span<const Variant> args, Variant *result, ExcepInfo *excep) override
    {
        return table().invoke(this, id, flags, args, result, excep);
    }
    bool SetCell(qint16 row, qint16 col, const QString &text)
    {
        texts[(row * 16 + col) & 255] = text;
        return true;
    }
    QString texts[256];
};

class Site final : public script::ScriptSite {
public:
    HResult itemInfo(const QString &name, bool wantObject, bool, script::ItemInfo &info) override
    {
        if (name != QLatin1String("Scripter"))
            return TYPE_E_ELEMENTNOTFOUND;
        if (wantObject)
            info.object = cells;
        return S_OK;
    }
    void onScriptError(const script::ScriptError &error) override { errors += error.description; }

    std::shared_ptr<Cells> cells = std::make_shared<Cells>();
    QStringList errors;
};

// One run as the report control makes it: a new engine with the control as a global item, drawing
// on a step budget for a report from an address.
void runScript(Site &site, const QString &code, const std::shared_ptr<script::StepBudget> &budget = nullptr)
{
    script::Engine engine(site);
    if (budget) {
        budget->refill();
        engine.setStepBudget(budget);
    }
    engine.addNamedItem(QStringLiteral("Scripter"), script::ItemVisible | script::ItemIsSource | script::ItemGlobalMembers);
    engine.parseScriptText(code, QStringLiteral("Scripter"));
    engine.setState(script::ScriptState::Started);
    engine.setState(script::ScriptState::Connected);
}

// The floor: the calls the script makes, straight from C++ with the same arguments.
double floorSeconds(Cells &cells, int calls)
{
    DispId id = DISPID_UNKNOWN;
    cells.idOfName(QStringLiteral("SetCell"), id);
    const auto start = Clock::now();
    for (int i = 1; i <= calls; ++i) {
        const Variant args[] = {Variant(qint16(1)), Variant(qint16(2)), Variant("x")};
        Variant result;
        cells.invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result, nullptr);
        benchmark::DoNotOptimize(result);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(benchmark::State &state, double scriptSeconds, double floor, int perIteration)
{
    const double n = double(state.iterations()) * perIteration;
    state.counters["script_us"] = scriptSeconds / n * 1e6;
    state.counters["floor_us"] = floor / n * 1e6;
    state.counters["ratio"] = scriptSeconds / floor;
}

void ScriptLoopOfMemberCalls(benchmark::State &state)
{
    Site site;
    const QString code = QStringLiteral("For i = 1 To %1\n  Scripter.SetCell 1, 2, \"x\"\nNext").arg(Calls);
    double scriptSeconds = 0, floor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        runScript(site, code);
        scriptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        floor += floorSeconds(*site.cells, Calls);
    }
    if (!site.errors.isEmpty())
        state.SkipWithError(site.errors.first().toUtf8().constData());
    report(state, scriptSeconds, floor, Calls);
}
BENCHMARK(ScriptLoopOfMemberCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

void ShortScriptsEachInANewEngine(benchmark::State &state)
{
    Site site;
    const QString code = QStringLiteral("SetCell 1, 2, \"x\"");
    double scriptSeconds = 0, floor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < ShortRuns; ++i)
            runScript(site, code);
        scriptSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        floor += floorSeconds(*site.cells, ShortRuns);
    }
    if (!site.errors.isEmpty())
        state.SkipWithError(site.errors.first().toUtf8().constData());
    report(state, scriptSeconds, floor, ShortRuns);
}
BENCHMARK(ShortScriptsEachInANewEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10 000 cells, each the text a RegExp's Replace makes of a short one: by one RegExp the script
// keeps, and by one that a function makes anew for each cell, as a report's helper function does.
// The floor makes the same finds and texts with a pattern compiled once and sets the same cells.
constexpr int RegExpCells = 10000;

const QString kRegExpLoop = QStringLiteral(R"vbs(Set re = New RegExp
re.Pattern = "(\d+)-(\d+)"
re.Global = True
For i = 1 To %1
  SetCell 1, 2, re.Replace("order 12-" & i & " and 7-8", "$2/$1")
Next)vbs");

const QString kRegExpInAFunction = QStringLiteral(R"vbs(Function Swapped(text)
  Set re = New RegExp
  re.Pattern = "(\d+)-(\d+)"
  re.Global = True
  Swapped = re.Replace(text, "$2/$1")
End Function
For i = 1 To %1
  SetCell 1, 2, Swapped("order 12-" & i & " and 7-8")
Next)vbs");

void regExpFloor(Cells &cells, int count)
{
    static const QRegularExpression re(QStringLiteral("(\\d+)-(\\d+)"));
    DispId id = DISPID_UNKNOWN;
    cells.idOfName(QStringLiteral("SetCell"), id);
    for (int i = 1; i <= count; ++i) {
        const QString text = QStringLiteral("order 12-") + QString::number(i) + QStringLiteral(" and 7-8");
        QString out;
        qsizetype last = 0;
        for (QRegularExpressionMatchIterator it = re.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(last, m.capturedStart(0) - last);
            out += m.capturedView(2);
            out += u'/';
            out += m.capturedView(1);
            last = m.capturedEnd(0);
        }
        out += QStringView(text).mid(last);
        const Variant args[] = {Variant(qint16(1)), Variant(qint16(2)), Variant(out)};
        Variant result;
        cells.invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result, nullptr);
        benchmark::DoNotOptimize(result);
    }
}

void regExpCells(benchmark::State &state, const QString &script, const std::shared_ptr<script::StepBudget> &budget = nullptr)
{
    Site site;
    const QString code = script.arg(RegExpCells);
    PathAndFloor timing;
    for (auto _ : state)
        timing.time([&] { runScript(site, code, budget); }, [&] { regExpFloor(*site.cells, RegExpCells); });
    if (!site.errors.isEmpty())
        state.SkipWithError(site.errors.first().toUtf8().constData());
    if (site.cells->texts[(1 * 16 + 2) & 255] != QStringLiteral("order %1/12 and 8/7").arg(RegExpCells))
        state.SkipWithError("the script made other texts than the floor");
    timing.report(state, "script");
}

void RegExpReplaceInALoop(benchmark::State &state) { regExpCells(state, kRegExpLoop); }
BENCHMARK(RegExpReplaceInALoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void RegExpMadeInEachCall(benchmark::State &state) { regExpCells(state, kRegExpInAFunction); }
BENCHMARK(RegExpMadeInEachCall)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loop as a report from an address runs it: its steps and its time metered, as the report
// control meters them (a million steps, five seconds).
void RegExpReplaceInALoopMetered(benchmark::State &state)
{
    regExpCells(state, kRegExpLoop, std::make_shared<script::StepBudget>(1'000'000, std::chrono::milliseconds(5000)));
}
BENCHMARK(RegExpReplaceInALoopMetered)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
