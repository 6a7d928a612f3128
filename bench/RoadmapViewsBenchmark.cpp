// The roadmap views' costs: the Read more cut of a long description, the
// first frame of a long roadmap, and the CPU a turning ring and a scrolling
// marquee take, shown and hidden. Goals: a cut of 2,000 characters at
// 300 points in 2 ms or less; the first frame of 200 milestones in 50 ms or
// less; at most 3 % of a core for the moving pair shown, nothing hidden.

#include "WidgetBenchmark.h"

#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Screens/Roadmap/MarqueeText.h"
#include "Screens/Roadmap/ProjectRoadmapView.h"
#include "Screens/Roadmap/ReadMoreText.h"
#include "Screens/Roadmap/RoadmapSpinnerRing.h"
#include "Views/Style/TextStyles.h"

#include <QHBoxLayout>

namespace {

QString longDescription()
{
    QString text;
    for (int word = 0; text.size() < 2000; ++word)
        text += QStringLiteral("milestone%1 ").arg(word % 13);
    return text.left(2000);
}

void prefixFitting(benchmark::State& state)
{
    const QString text = longDescription();
    const QFont font = vosk::TextStyles::font(vosk::TextStyle::Footnote);
    for (auto _ : state)
        benchmark::DoNotOptimize(vosk::ReadMoreText::prefixFitting(text, 3, font, vosk::ReadMoreText::suffix, 300));
}
BENCHMARK(prefixFitting)->Unit(benchmark::kMicrosecond);

vosk::Roadmap longRoadmap()
{
    vosk::Roadmap roadmap;
    for (int index = 0; index < 200; ++index) {
        vosk::RoadmapItem item;
        item.id = QStringLiteral("item%1").arg(index);
        item.title = QStringLiteral("Milestone %1").arg(index);
        item.description = longDescription().left(300);
        item.status = index < 20 ? vosk::RoadmapItemStatus::done : vosk::RoadmapItemStatus::pending;
        roadmap.items.push_back(item);
    }
    return roadmap;
}

// From making the view of 200 milestones to its first painted frame.
void roadmapFirstFrame(benchmark::State& state)
{
    // The model of no project: it publishes what it is given and reads no file.
    vosk::ProjectRoadmapModel model(QString(), true);
    model.write(longRoadmap());
    for (auto _ : state) {
        vosk::ProjectRoadmapView view(model, {});
        view.resize(700, 900);
        view.show();
        widgetbench::runUntilPainted([&](const QWidget& painted) { return painted.window() == &view; },
                                     std::chrono::seconds(5));
    }
}
BENCHMARK(roadmapFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Share of one core over two seconds of a ring and a marquee that moves.
void movingPair(benchmark::State& state)
{
    const bool hidden = state.range(0) != 0;
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* ring = new vosk::RoadmapSpinnerRing;
    ring->setFixedSize(28, 28);
    layout->addWidget(ring);
    layout->addWidget(new vosk::MarqueeText(QStringLiteral("A milestone title far too long for its bar, so it scrolls"),
                                            vosk::TextStyles::font(vosk::TextStyle::Subheadline), std::nullopt));
    window.resize(220, 44);
    window.show();
    if (hidden)
        window.hide();
    widgetbench::runEventLoop(2000);
    for (auto _ : state) {
        const double before = widgetbench::processSeconds();
        widgetbench::runEventLoop(2000);
        state.counters["core_percent"] = (widgetbench::processSeconds() - before) / 2.0 * 100;
    }
}
BENCHMARK(movingPair)->Arg(0)->Arg(1)->ArgNames({"hidden"})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN();
