// One frame of the rating sheet's moving review collage at 700 × 300: the
// two rows of cached cards copied at their shifts and the side fade laid
// over them. The collage draws one every display frame while the sheet is
// open; the goal is 2 ms or less.

#include "WidgetBenchmark.h"

#include "Views/Animation/FrameTicker.h"
#include "Core/Rating/AppStoreReviews.h"
#include "Screens/Rating/ReviewCollage.h"

#include <QImage>
#include <QPainter>

namespace {

vosk::AppStoreReviewList benchmarkReviews()
{
    vosk::AppStoreReviewList reviews;
    for (int index = 0; index < 6; ++index)
        reviews.push_back({QStringLiteral("review%1").arg(index), QStringLiteral("Title %1").arg(index),
            QString(60 + 40 * index, QLatin1Char('x')), QStringLiteral("Reviewer %1").arg(index), 5});
    return reviews;
}

void collageFrame(benchmark::State& state)
{
    vosk::AppStoreReviews store(std::nullopt);
    vosk::FrameTicker ticker;
    vosk::ReviewCollage collage(store, ticker);
    collage.resize(700, 300);
    collage.setStill(false);
    store.setReviews(benchmarkReviews());
    QImage target(collage.size(), QImage::Format_ARGB32_Premultiplied);
    double seconds = 0;
    for (auto _ : state) {
        QPainter painter(&target);
        collage.drawFrame(painter, seconds);
        seconds += 1.0 / 60;
    }
}

} // namespace

BENCHMARK(collageFrame)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
