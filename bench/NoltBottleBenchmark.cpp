// How long the mascot's moving drink takes: one frame of the home bottle at
// 138 × 265 points and a device pixel ratio of 2 (goal 4 ms or less), one
// frame of the flavour dish with its eight bottles in a 1440 × 900 window
// (goal 12 ms or less), and settling the ice and pearls of one fill level
// (goal 15 ms or less).

#include "WidgetBenchmark.h"

#include "Core/NoltDrink/NoltIce.h"
#include "Core/NoltDrink/NoltPearls.h"
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltFlavorPicker/DishScene.h"
#include "Views/Animation/FrameTicker.h"

#include <QImage>
#include <QPainter>

namespace {

// The frame ticker has ticked the drink on its own clock, so the benchmark's
// frames follow on from its present: a tick in the drink's past leaves it
// standing still.
double tickerNow()
{
    return vosk::FrameTicker::shared().now().secondsSinceReference();
}

// The drink's next frame, drawn into an image as the window would draw it;
// kept out of line so that a profiler can count a frame's work alone.
[[gnu::noinline]] void drawFrame(QWidget& widget, QImage& into, vosk::NoltSloshMotion& motion, double& clock)
{
    clock += 1.0 / 60;
    motion.tick(clock);
    into.fill(Qt::transparent);
    widget.render(&into);
}

void homeBottleFrame(benchmark::State& state)
{
    auto motion = vosk::NoltFlavorMotions::makeMotion(vosk::NoltFlavor::icedMatcha);
    QWidget window;
    auto* bottle = new vosk::VoskBottleNoltView(&window);
    bottle->setFlavor(vosk::NoltFlavor::icedMatcha);
    bottle->setGeometry(0, 0, 138, 265);
    bottle->setLevel(0.7);
    bottle->setMotion(motion.get());
    window.resize(138, 265);
    window.show();
    widgetbench::runEventLoop(20);
    QImage frame(276, 530, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    double clock = tickerNow();
    motion->startTicking();
    for (auto _ : state) {
        // Keep the drink moving so that every frame draws a new surface.
        motion->kick(0.3);
        drawFrame(*bottle, frame, *motion, clock);
    }
}

void dishFrame(benchmark::State& state)
{
    vosk::DishScene scene;
    scene.resize(1440, 900);
    scene.show();
    scene.present(0, 1, vosk::NoltFlavor::classic, QRectF(40, 40, 50, 96), 0.7);
    widgetbench::runEventLoop(20);
    QImage frame(1440, 900, QImage::Format_ARGB32_Premultiplied);
    double focus = 0;
    vosk::NoltSloshMotion& front = vosk::NoltFlavorMotions::motion(vosk::NoltFlavor::classic);
    double clock = tickerNow();
    front.startTicking();
    for (auto _ : state) {
        focus += 0.01;
        scene.present(focus, 1, vosk::NoltFlavor::classic, QRectF(40, 40, 50, 96), 0.7);
        drawFrame(scene, frame, front, clock);
    }
}

void settleLayout(benchmark::State& state)
{
    // Every level settles once and is then kept, so each round takes a new one.
    int key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vosk::NoltIce::layout(key / 1000.0));
        benchmark::DoNotOptimize(vosk::NoltPearls::layout(key / 1000.0));
        key = (key + 1) % 1001;
    }
}

} // namespace

BENCHMARK(homeBottleFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(dishFrame)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(settleLayout)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
