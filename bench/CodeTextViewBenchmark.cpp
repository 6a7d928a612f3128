// The code text view on a generated C++ source of 10 MiB, offscreen.
//
// - `openText`: a new view shown and handed the whole text. Argument 1: in
//   C++, so the text is also tokenized (off the GUI thread); 0: without a
//   language, the fill alone. `firstScreen_ms` is the time from handing
//   over the text to the first paint of the code (coloured in C++);
//   `ready_ms` the time until all of the text is in and coloured;
//   `longestStall_ms` the GUI thread's longest stall meanwhile and
//   `longestStallCpu_ms` the most CPU time it spent between two of the
//   probe's ticks (on a loaded machine, a stall's own work).
// - `openTextInBareWidget`: the fill's anchor. The same text set at once
//   into a shown bare `QPlainTextEdit`, until its first paint: Qt's own
//   insertion of the whole text in one go, whose growth with the file is
//   the floor for the view's.
// - `typeOneCharacter`: one character typed into (and, every other time,
//   deleted from) a shown line, through the widget's document: the edit,
//   the syntax document's update and the recolouring of the changed lines.
// - `openCommentAtTop`: "/*" typed at the start of the text, where nothing
//   closes it, and deleted again between iterations. The iteration time is
//   the edit's own (the shown lines recoloured); `catchUp_ms` is the time
//   until the rest is tokenized in slices, `longestStall_ms` the GUI
//   thread's longest stall meanwhile.

#include "Core/CodeEditor/CodeLanguage.h"
#include "Screens/FileDetail/CodeEditorBinder.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/LineNumberedTextView.h"

#include "GeneratedCppSource.h"
#include "WidgetBenchmark.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <chrono>
#include <memory>

namespace {

using namespace vosk;

constexpr auto patience = std::chrono::minutes(2);

const QString& sourceText(bool withBlockComments)
{
    static const auto make = [](bool comments) {
        const std::u16string& units = codebench::generatedSource(comments);
        return QString::fromUtf16(units.data(), qsizetype(units.size()));
    };
    static const QString withComments = make(true);
    static const QString withoutComments = make(false);
    return withBlockComments ? withComments : withoutComments;
}

double millisecondsSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the condition holds (checked every turn).
void runUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < std::chrono::milliseconds(patience).count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<CodeTextView> shownView()
{
    auto view = std::make_unique<CodeTextView>();
    view->resize(900, 700);
    view->show();
    widgetbench::runEventLoop(20);
    return view;
}

void openText(benchmark::State& state)
{
    const bool highlighted = state.range(0) == 1;
    const QString& text = sourceText(true);
    const CodeLanguage* language = highlighted ? CodeLanguage::withID(u"cpp") : nullptr;
    widgetbench::StallRecord stalls;
    widgetbench::StallRecord busyStalls;
    double firstScreen = 0;
    double ready = 0;
    for (auto _ : state) {
        std::unique_ptr<CodeTextView> view = shownView();
        const QWidget* viewport = view->textView()->viewport();
        const QTextDocument* document = view->textView()->document();
        widgetbench::StallProbe probe;
        QElapsedTimer timer;
        timer.start();
        view->setText(text, language);
        const bool painted = widgetbench::runUntilPainted(
            [&](const QWidget& widget) {
                return &widget == viewport
                    && (!highlighted || !document->firstBlock().layout()->formats().isEmpty());
            },
            patience);
        if (!painted)
            state.SkipWithError("the first screen was not painted");
        firstScreen = std::max(firstScreen, millisecondsSince(timer));
        runUntil([&] { return view->isReady(); });
        ready = std::max(ready, millisecondsSince(timer));
        stalls.add(probe.longestMilliseconds());
        busyStalls.add(probe.longestBusyMilliseconds());
        state.SetIterationTime(millisecondsSince(timer) / 1e3);
    }
    state.counters["firstScreen_ms"] = firstScreen;
    state.counters["ready_ms"] = ready;
    stalls.report(state);
    busyStalls.report(state, "StallCpu");
}

void openTextInBareWidget(benchmark::State& state)
{
    const QString& text = sourceText(true);
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(900, 700);
        edit.show();
        widgetbench::runEventLoop(20);
        QElapsedTimer timer;
        timer.start();
        edit.setPlainText(text);
        const bool painted = widgetbench::runUntilPainted(
            [&](const QWidget& widget) { return &widget == edit.viewport(); }, patience);
        if (!painted)
            state.SkipWithError("the text was not painted");
        state.SetIterationTime(millisecondsSince(timer) / 1e3);
    }
}

// A shown, editable view of the whole text, coloured.
std::unique_ptr<CodeTextView> readyView(const QString& text)
{
    std::unique_ptr<CodeTextView> view = shownView();
    view->setText(text, CodeLanguage::withID(u"cpp"));
    view->setEditable(true);
    runUntil([&] { return view->isReady(); });
    return view;
}

// Types an "x" in the eleventh line and deletes it again, one of the two
// an iteration.
void typeAndTakeBackOneCharacter(benchmark::State& state, QTextDocument* document)
{
    const int position = document->findBlockByNumber(10).position() + 8;
    bool isEdited = false;
    for (auto _ : state) {
        QTextCursor cursor(document);
        cursor.setPosition(position);
        if (isEdited)
            cursor.deleteChar();
        else
            cursor.insertText(QStringLiteral("x"));
        isEdited = !isEdited;
    }
}

void typeOneCharacter(benchmark::State& state)
{
    std::unique_ptr<CodeTextView> view = readyView(sourceText(true));
    QTextDocument* document = view->textView()->document();
    typeAndTakeBackOneCharacter(state, document);
}

// The anchor: the same keystroke in a bare plain text widget.
void typeOneCharacterWithoutColours(benchmark::State& state)
{
    QPlainTextEdit edit;
    edit.resize(900, 700);
    edit.setPlainText(sourceText(true));
    edit.show();
    widgetbench::runEventLoop(20);
    QTextDocument* document = edit.document();
    typeAndTakeBackOneCharacter(state, document);
}

void openCommentAtTop(benchmark::State& state)
{
    std::unique_ptr<CodeTextView> view = readyView(sourceText(false));
    QTextDocument* document = view->textView()->document();
    const CodeEditorBinder* binder = view->binder();
    widgetbench::StallRecord stalls;
    double catchUp = 0;
    for (auto _ : state) {
        QTextCursor cursor(document);
        widgetbench::StallProbe probe;
        QElapsedTimer timer;
        timer.start();
        cursor.insertText(QStringLiteral("/*"));
        state.SetIterationTime(millisecondsSince(timer) / 1e3);
        runUntil([&] { return !binder->document().hasPendingLines(); });
        catchUp = std::max(catchUp, millisecondsSince(timer));
        stalls.add(probe.longestMilliseconds());
        cursor.setPosition(0);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        runUntil([&] { return !binder->document().hasPendingLines(); });
    }
    state.counters["catchUp_ms"] = catchUp;
    stalls.report(state);
}

BENCHMARK(openText)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openTextInBareWidget)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(typeOneCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(typeOneCharacterWithoutColours)->Unit(benchmark::kMillisecond);
BENCHMARK(openCommentAtTop)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN()
