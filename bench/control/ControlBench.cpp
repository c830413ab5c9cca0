// The report control's members as hosts and scripts call them, each held against its floor in the
// same run: 100 000 SetCell calls through the two dispatch interfaces, the same calls made by a
// script loop that a host hands to RunScript, and 10 000 short cell scripts, each run in an engine
// of its own. The floor is the same cells written by the grid's own SetCell in C++.
#include "bench/support/QuietResponder.h"

#include "reportcontrol/control/CVorlynCtrl.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynObject.h"
#include "reportcontrol/grid/window/GridCells.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace vorlyn;

namespace {

constexpr int kCalls = 100'000;
constexpr int kRows = 20;
constexpr int kCols = 10;

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs the calls: the cell and text of call i.
double timeCalls(const std::function<void(qint16 row, qint16 col, const QString &text)> &setCell)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        setCell(qint16(1 + i % kRows), qint16(1 + (i / kRows) % kCols), QString::number(i));
    return seconds(std::chrono::steady_clock::now() - start);
}

// A control embedded in a shown host window, as a report form holds it.
struct ShownControl {
    ShownControl()
    {
        host.resize(800, 600);
        object->initNew();
        object->createWindow(&host)->setGeometry(host.rect());
        host.show();
        QApplication::processEvents();
    }
    CVorlynCtrl &ctrl() const { return *object->control(); }
    com::DispId idOf(const QString &name) const
    {
        com::DispId id = 0;
        object->idOfName(name, id);
        return id;
    }
    QWidget host;
    const std::shared_ptr<VorlynObject> object = VorlynObject::create();
};

double timeGridFloor(CVorlynCtrl &ctrl)
{
    return timeCalls(
        [&ctrl](qint16 row, qint16 col, const QString &text) { ctrl.grid().cells().SetCell(row, col, text); });
}

void BM_SetCellThroughDispatch(benchmark::State &state)
{
    ShownControl shown;
    const std::shared_ptr<VorlynObject> &object = shown.object;
    CVorlynCtrl &ctrl = *object->control();
    const com::DispatchPtr vorlyn = ctrl.GetVorlyn();
    com::DispId ownId = 0, vorlynId = 0;
    object->idOfName(QStringLiteral("SetCell"), ownId);
    vorlyn->idOfName(QStringLiteral("SetCell"), vorlynId);

    const auto byId = [](com::Dispatch &target, com::DispId id) {
        return [&target, id](qint16 row, qint16 col, const QString &text) {
            const com::Variant args[] = {com::Variant(row), com::Variant(col), com::Variant(text)};
            com::Variant result;
            target.invoke(id, com::DISPATCH_METHOD, args, &result, nullptr);
        };
    };
    double own = 0, second = 0, floor = 0;
    for (auto _ : state) {
        own += timeCalls(byId(*object, ownId));
        second += timeCalls(byId(*vorlyn, vorlynId));
        floor += timeGridFloor(ctrl);
        QApplication::processEvents(); // the repaints the calls asked for
    }
    const double n = double(state.iterations());
    state.counters["dispatch_ms"] = own / n * 1000;
    state.counters["vorlyn_ms"] = second / n * 1000;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["ratio"] = floor > 0 ? own / floor : 0;
    state.counters["vorlyn_ratio"] = floor > 0 ? second / floor : 0;
}
BENCHMARK(BM_SetCellThroughDispatch)->Unit(benchmark::kMillisecond)->Iterations(5);

// A report script's loop over the cells, as a host runs it: one RunScript, 100 000 SetCell calls
// through "Vorlyn".
void BM_ScriptLoopThroughRunScript(benchmark::State &state)
{
    QuietResponder quiet;
    ui::Responder *previous = ui::setResponder(&quiet);
    ShownControl shown;
    CVorlynCtrl &ctrl = shown.ctrl();
    const QString script = QStringLiteral("For i = 0 To %1\n"
                                          "  Vorlyn.SetCell 1 + i Mod %2, 1 + (i \\ %2) Mod %3, CStr(i)\n"
                                          "Next\n")
                               .arg(kCalls - 1)
                               .arg(kRows)
                               .arg(kCols);
    const com::Variant arg(script);
    const com::DispId runScript = shown.idOf(QStringLiteral("RunScript"));
    double scripted = 0, floor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        shown.object->invoke(runScript, com::DISPATCH_METHOD, {&arg, 1}, nullptr, nullptr);
        scripted += seconds(std::chrono::steady_clock::now() - start);
        floor += timeGridFloor(ctrl);
        QApplication::processEvents();
    }
    ui::setResponder(previous);
    if (!quiet.failure.isEmpty() || ctrl.GetCell(kRows, kCols) != QString::number(kCalls - 1))
        state.SkipWithError(("the script did not fill the cells: " + quiet.failure).toStdString().c_str());
    const double n = double(state.iterations());
    state.counters["script_ms"] = scripted / n * 1000;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["ratio"] = floor > 0 ? scripted / floor : 0;
}
BENCHMARK(BM_ScriptLoopThroughRunScript)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cell scripts as a double click or an edit runs them: 10 000 runs of a one-line script, each in a
// new engine that is let go after it, against the same 10 000 cell writes straight into the grid.
void BM_ShortCellScripts(benchmark::State &state)
{
    constexpr int kRuns = 10'000;
    QuietResponder quiet;
    ui::Responder *previous = ui::setResponder(&quiet);
    ShownControl shown;
    CVorlynCtrl &ctrl = shown.ctrl();
    ctrl.SetCellScript(2, 2, QStringLiteral("SetCell 1, 1, GetCell(2, 2)"));
    const com::Variant args[] = {com::Variant(qint16(2)), com::Variant(qint16(2))};
    const com::DispId runCellScript = shown.idOf(QStringLiteral("RunCellScript"));
    double scripted = 0, floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i)
            shown.object->invoke(runCellScript, com::DISPATCH_METHOD, args, nullptr, nullptr);
        scripted += seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i)
            ctrl.grid().cells().SetCell(1, 1, ctrl.grid().cells().GetCell(2, 2));
        floor += seconds(std::chrono::steady_clock::now() - start);
        QApplication::processEvents();
    }
    ui::setResponder(previous);
    if (!quiet.failure.isEmpty() || ctrl.scriptHost().EngineCount() != 0)
        state.SkipWithError(("the cell scripts did not run cleanly: " + quiet.failure).toStdString().c_str());
    const double n = double(state.iterations());
    state.counters["scripts_ms"] = scripted / n * 1000;
    state.counters["per_run_us"] = scripted / n / kRuns * 1e6;
    state.counters["floor_ms"] = floor / n * 1000;
    state.counters["ratio"] = floor > 0 ? scripted / floor : 0;
}
BENCHMARK(BM_ShortCellScripts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
