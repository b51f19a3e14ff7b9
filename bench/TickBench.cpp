// A tick of the program on the offscreen platform: the frame timer's step (variant rule, phase
// step) and the paint it asks for, which renders the frame into the window's backing store.
// It leaves out what puts a frame on a screen (the flush to an X server): that is
// zuv_delivered_bench's. Run with QT_QPA_PLATFORM=offscreen (set here if unset).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "Fastest.h"
#include "MainWindow.h"
#include "PictureBox.h"
#include "SettingsPanel.h"

namespace {

zuv::MainWindow* window = nullptr;  // built in main, before the benchmarks run

void BM_Tick(benchmark::State& state) {
    // The window at the size asked, the panel hidden as Start leaves it while the animation runs.
    window->Panel()->hide();
    window->SetHeight(static_cast<int>(state.range(1)));
    window->SetWidth(static_cast<int>(state.range(0)));
    window->FitPicture();
    const auto tick = [] {
        window->NextFrame();
        window->Picture()->repaint();  // the paint the tick asks for, now rather than at the next pass
    };
    tick();  // the first frame at a new size builds the renderer's caches
    for (auto _ : state) tick();
    const zuv::PictureBox& picture = *window->Picture();
    state.SetItemsProcessed(state.iterations() * picture.BitmapWidth() * picture.BitmapHeight());
    state.counters["w"] = picture.BitmapWidth();
    state.counters["h"] = picture.BitmapHeight();
    state.counters["direct_paints"] = static_cast<double>(picture.DirectPaints());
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
    zuv::MainWindow::SetSettingsFolder(settings.path());
    zuv::MainWindow built;  // builds and shows itself
    window = &built;
    // Until the platform has exposed it, a window is not painted and its frames are skipped.
    while (!built.PictureSeen()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window = nullptr;
    return 0;
}
