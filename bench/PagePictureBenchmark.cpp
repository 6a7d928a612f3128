// What the browser does with a page picture the size of a large screen at
// twice the page's width, 2560 x 1600 pixels: the JPEG the agent receives
// with its one-colour check, and the fingerprint of a screenshot. Both run
// on a worker thread; the cases await them from the GUI thread, as the
// browser does, so each time includes the hop there and back.

#include "Core/Browser/BrowserScreenshot.h"
#include "Core/Browser/PagePictureEncoding.h"

#include "RunTask.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A page-like picture: a gradient header, blocks of colour and lines of
// text, so the JPEG encoder meets edges as it does on real pages.
QImage pagePicture()
{
    QImage picture(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QLinearGradient header(0, 0, 2560, 240);
    header.setColorAt(0, QColor(30, 60, 160));
    header.setColorAt(1, QColor(120, 40, 140));
    painter.fillRect(0, 0, 2560, 240, header);
    for (int block = 0; block < 12; ++block)
        painter.fillRect(80 + block * 200, 300, 160, 120, QColor::fromHsv(block * 30, 160, 220));
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    for (int line = 0; line < 30; ++line) {
        painter.drawText(80, 480 + line * 36,
                         QStringLiteral("Line %1 of a page that the agent looks at, with words of several lengths.")
                             .arg(line));
    }
    return picture;
}

void jpegAndOneColourCheck(benchmark::State& state)
{
    const QImage picture = pagePicture();
    for (auto _ : state) {
        const std::optional<vosk::EncodedPagePicture> encoded
            = testsupport::runTask(vosk::PagePictureEncoding::encodeInBackground(picture));
        benchmark::DoNotOptimize(encoded);
    }
}

void fingerprint(benchmark::State& state)
{
    const QImage picture = pagePicture();
    for (auto _ : state) {
        const std::optional<QByteArray> digest
            = testsupport::runTask(vosk::BrowserScreenshot::fingerprintInBackground(picture));
        benchmark::DoNotOptimize(digest);
    }
}

} // namespace

BENCHMARK(jpegAndOneColourCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fingerprint)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
