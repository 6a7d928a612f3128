// How fast a chat answer's markdown text keeps up with streaming: a 24 KB
// answer grown in 40-character steps, each step shown as it arrives (read,
// links detected, document rewritten), so 600 steps per answer. Reading
// starts again at the last line (or at a code span still open), so the whole
// answer should take well under 0.2 s of CPU; `readEveryStepFromTheStart`
// reads every step from its start instead, for comparison. `detectLinks`
// runs the link detector over 1 MB of text with addresses, e-mail
// addresses, file names and numbers; the goal is 50 ms or less.

#include "Views/Markdown/LinkDetector.h"
#include "Views/Markdown/MarkdownDocument.h"
#include "Views/Markdown/MarkdownReading.h"
#include "MarkdownAnswer.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

namespace {

using markdownanswer::step;

const QString& answer()
{
    static const QString text = markdownanswer::answer();
    return text;
}

void streamIntoDocument(benchmark::State& state)
{
    const bool layOut = state.range(0) != 0;
    for (auto _ : state) {
        vosk::MarkdownDocument document;
        if (layOut)
            document.document()->setTextWidth(600);
        for (qsizetype size = step;; size += step) {
            document.setContent(answer().left(size));
            // As the widget's paint does: lay out what changed.
            if (layOut)
                benchmark::DoNotOptimize(document.document()->documentLayout()->documentSize());
            if (size >= answer().size())
                break;
        }
        benchmark::DoNotOptimize(document.document()->characterCount());
    }
}

void streamReadingOnly(benchmark::State& state)
{
    for (auto _ : state) {
        vosk::MarkdownReading reading;
        for (qsizetype size = step;; size += step) {
            reading.setContent(answer().left(size));
            if (size >= answer().size())
                break;
        }
        benchmark::DoNotOptimize(reading.links().size());
    }
}

void readEveryStepFromTheStart(benchmark::State& state)
{
    for (auto _ : state) {
        for (qsizetype size = step;; size += step) {
            vosk::MarkdownReading reading;
            reading.setContent(answer().left(size));
            benchmark::DoNotOptimize(reading.links().size());
            if (size >= answer().size())
                break;
        }
    }
}

void detectLinks(benchmark::State& state)
{
    QString text;
    for (int index = 0; text.size() < 1'000'000; ++index) {
        text += QStringLiteral("Plain words (and brackets) with https://example.com/path/%1?q=%1, example.org, "
                               "someone%1@example.net, README.md, v1.2.%1, e.g. this; then more ordinary prose "
                               "that has no address in it at all, as most of an answer does.\n")
                    .arg(index);
    }
    text.truncate(1'000'000);
    const vosk::LinkDetector* detector = vosk::LinkDetector::shared();
    if (!detector) {
        state.SkipWithError("the public suffix list could not be loaded");
        return;
    }
    std::size_t found = 0;
    for (auto _ : state) {
        found = detector->detect(text).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["links"] = double(found);
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

} // namespace

BENCHMARK(streamIntoDocument)->ArgName("laid_out")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(streamReadingOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(readEveryStepFromTheStart)->Unit(benchmark::kMillisecond);
BENCHMARK(detectLinks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Documents need fonts, and fonts an application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
