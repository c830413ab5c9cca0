// 100 000 SetCell calls through the report control's dispatch interfaces, as a host calls them by
// dispatch id and as a script reaches them through "Vorlyn", held against their floor: the same
// cells written by the grid's own SetCell in C++, in the same run.
#include "reportcontrol/control/CVorlynCtrl.h"
#include "reportcontrol/control/LatrixDispatch.h"
#include "reportcontrol/control/VorlynObject.h"
#include "reportcontrol/grid/CellMembers.h"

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

void BM_SetCellThroughDispatch(benchmark::State &state)
{
    QWidget host;
    host.resize(800, 600);
    const std::shared_ptr<VorlynObject> object = VorlynObject::create();
    object->initNew();
    object->createWindow(&host)->setGeometry(host.rect());
    host.show();
    QApplication::processEvents();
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
        floor += timeCalls([&ctrl](qint16 row, qint16 col, const QString &text) {
            members::SetCell(ctrl.grid(), row, col, text);
        });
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

} // namespace
