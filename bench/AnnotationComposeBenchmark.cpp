// Burning a person's strokes into a large runtime picture, 2560 x 1600
// pixels at scale 2, as a prompt with an annotated page or simulator does:
// the drawing runs on a worker thread and the case awaits it from the GUI
// thread, so each time includes the hop there and back.

#include "Screens/WorkspaceRuntime/AnnotatedPicture.h"

#include "RunTask.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QImage capturePicture()
{
    QImage picture(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(QColor(245, 245, 240));
    QPainter painter(&picture);
    for (int block = 0; block < 24; ++block)
        painter.fillRect(40 + (block % 8) * 150, 80 + (block / 8) * 220, 120, 160, QColor::fromHsv(block * 15, 120, 230));
    return picture;
}

// `count` freehand strokes of 150 points each: loops and scribbles across
// the picture, as a person circles and underlines what they mean.
QList<vosk::SimulatorAnnotationStroke> scribbles(int count)
{
    QList<vosk::SimulatorAnnotationStroke> strokes;
    for (int index = 0; index < count; ++index) {
        vosk::SimulatorAnnotationStroke stroke{QUuid::createUuid(), {}};
        const double centreX = 0.1 + 0.8 * (index % 4) / 3.0;
        const double centreY = 0.15 + 0.7 * (index / 4 % 3) / 2.0;
        for (int point = 0; point < 150; ++point) {
            const double turn = point / 150.0 * 2 * M_PI * 1.2;
            stroke.points.append(QPointF(centreX + 0.08 * std::cos(turn) + 0.0004 * point,
                                         centreY + 0.06 * std::sin(turn)));
        }
        strokes.append(stroke);
    }
    return strokes;
}

void composeStrokes(benchmark::State& state)
{
    const QImage picture = capturePicture();
    const QList<vosk::SimulatorAnnotationStroke> strokes = scribbles(int(state.range(0)));
    const QColor ink(255, 59, 48);
    for (auto _ : state) {
        const QImage drawn = testsupport::runTask(vosk::AnnotatedPicture::drawAnnotationInBackground(picture, strokes, ink));
        benchmark::DoNotOptimize(drawn);
    }
}

} // namespace

BENCHMARK(composeStrokes)->Arg(1)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
