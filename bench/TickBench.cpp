// A whole tick of the program: the frame timer's step (variant rule, frame, repaint, phase
// step) on the real window, painted offscreen. Run with QT_QPA_PLATFORM=offscreen (set here if unset).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "Fastest.h"
#include "MainWindow.h"
#include "PictureBox.h"
#include "SettingsPanel.h"

namespace {

MainWindow* window = nullptr;  // built in main, before the benchmarks run

void BM_Tick(benchmark::State& state) {
    // The window at the size asked, the panel hidden as Start leaves it while the animation runs.
    window->Panel()->hide();
    window->SetHeight(static_cast<int>(state.range(1)));
    window->SetWidth(static_cast<int>(state.range(0)));
    window->FitPicture();
    window->NextFrame();  // the first frame at a new size builds the renderer's caches
    for (auto _ : state) window->NextFrame();
    const zuv::Raster& raster = window->Picture()->Bitmap();
    state.SetItemsProcessed(state.iterations() * raster.Width() * raster.Height());
    state.counters["w"] = raster.Width();
    state.counters["h"] = raster.Height();
    state.counters["threads"] = window->PatternRenderer().Threads();
}
BENCHMARK(BM_Tick)
    ->ArgNames({"w", "h"})
    ->Args({600, 600})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", zuv::bench::Fastest);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settings;  // a fresh settings file, so the window starts from its layout
    MainWindow::SetSettingsFolder(settings.path());
    MainWindow built;  // builds and shows itself
    window = &built;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window = nullptr;
    return 0;
}
