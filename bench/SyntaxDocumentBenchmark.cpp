// The code editor's syntax core on a generated C++ source of 10 MiB (about
// 10.5 million UTF-16 units in 250,000 lines).
//
// - `tokenizeFromScratch`: making the document of the whole text, as the
//   text view does off the GUI thread when a file opens.
// - `typeOneCharacter`: one character typed into (and, every other time,
//   deleted from) a line in the middle; one edit per iteration. The goal for
//   a whole keystroke is 2 ms; this is the syntax core's part of it.
// - `splitOneLine`: a line feed typed into (and deleted from) the same line:
//   every line below moves, so the document's arrays shift by one entry.
// - `lineStartsOnly`: the pass over the whole new text that every edit makes
//   to find its line starts, alone.
// - `openCommentAtTop`: "/*" typed at the start of the text (and deleted
//   again every other time). Argument 0: a source with a block comment every
//   40 lines (the first on line 20), which closes the new comment; 1: a
//   source without block comments, whose every line is tokenized again. `lines` counts the lines
//   an edit re-tokenizes.

#include "Core/CodeEditor/CodeLanguage.h"
#include "Core/CodeEditor/SyntaxDocument.h"

#include "GeneratedCppSource.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vosk;
using codebench::generatedSource;

std::shared_ptr<const SyntaxGrammar> cppGrammar()
{
    return CodeLanguage::withID(u"cpp")->grammar;
}

void tokenizeFromScratch(benchmark::State& state)
{
    const std::u16string& text = generatedSource(true);
    std::ptrdiff_t lines = 0;
    for (auto _ : state) {
        const SyntaxDocument document(text, cppGrammar());
        lines = document.lineCount();
        benchmark::DoNotOptimize(document.lineTokens(lines - 1).data());
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size() * sizeof(char16_t)));
}

// Alternates between the text and the text with inserted at location, one
// edit per iteration, and counts the lines each edit re-tokenized.
void alternateEdits(benchmark::State& state, const std::u16string& text, std::size_t location,
                    std::u16string_view inserted)
{
    std::u16string edited = text;
    edited.insert(location, inserted);
    SyntaxDocument document(text, cppGrammar());
    bool isEdited = false;
    std::ptrdiff_t lines = 0;
    for (auto _ : state) {
        const SyntaxDocument::ChangedLines changed = isEdited
            ? document.applyEdit(text, std::ptrdiff_t(location), 0)
            : document.applyEdit(edited, std::ptrdiff_t(location), std::ptrdiff_t(inserted.size()));
        isEdited = !isEdited;
        lines = changed.last - changed.first + 1;
        benchmark::DoNotOptimize(changed);
    }
    state.counters["lines"] = double(lines);
}

void typeOneCharacter(benchmark::State& state)
{
    const std::u16string& text = generatedSource(true);
    const std::size_t middleLine = text.find(u'\n', text.size() / 2) + 1;
    alternateEdits(state, text, middleLine + 8, u"x");
}

void splitOneLine(benchmark::State& state)
{
    const std::u16string& text = generatedSource(true);
    const std::size_t middleLine = text.find(u'\n', text.size() / 2) + 1;
    alternateEdits(state, text, middleLine + 8, u"\n");
}

void lineStartsOnly(benchmark::State& state)
{
    const std::u16string& text = generatedSource(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(SyntaxDocument::computeLineStarts(text).data());
}

void openCommentAtTop(benchmark::State& state)
{
    alternateEdits(state, generatedSource(state.range(0) == 0), 0, u"/*");
}

BENCHMARK(tokenizeFromScratch)->Unit(benchmark::kMillisecond);
BENCHMARK(typeOneCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(splitOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(lineStartsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(openCommentAtTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
