// A whole tick of the program: the tick handler (variant rule, frame, repaint, phase step) on
// the real form, painted offscreen. Run with QT_QPA_PLATFORM=offscreen (set here if unset).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QTemporaryDir>

#include "Fastest.h"
#include "PictureBox.h"
#include "TForm1.h"

namespace {

void BM_Tick(benchmark::State& state) {
    // The window at the size asked, the panel hidden as Start leaves it while the animation runs.
    Form1->pnast->hide();
    Form1->SetHeight(static_cast<int>(state.range(1)));
    Form1->SetWidth(static_cast<int>(state.range(0)));
    Form1->FitPicture();
    Form1->Timer2Timer();  // the first frame at a new size builds the renderer's caches
    for (auto _ : state) Form1->Timer2Timer();
    const zuv::Raster& raster = Form1->Izuv->Bitmap();
    state.SetItemsProcessed(state.iterations() * raster.Width() * raster.Height());
    state.counters["w"] = raster.Width();
    state.counters["h"] = raster.Height();
    state.counters["threads"] = Form1->PatternRenderer.Threads();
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
    QTemporaryDir settings;  // a fresh settings file, so the form starts from its layout
    TForm1::SetSettingsFolder(settings.path());
    auto* form = new TForm1;  // builds, shows and registers itself as Form1
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete form;
    return 0;
}
