#pragma once

// A long chat answer in markdown (bold, code spans and fenced code, markdown
// links, web and e-mail addresses, file names), the same on every run, for
// the benchmarks that stream an answer.

#include <QString>

namespace markdownanswer {

constexpr qsizetype answerSize = 24 * 1024;
// The characters one streamed update adds.
constexpr qsizetype step = 40;

inline QString paragraph(int index)
{
    return QStringLiteral(
               "Step %1: I changed **`src/module%1.cpp`** so that the *parser* reads ~~twice~~ once; see "
               "[the notes](https://example.com/notes/%1) or docs.example.org/guide#%1, and mail team%1@example.org. "
               "README.md and main.rs stay text, version 1.2.%1 too.\n"
               "- a list item with `inline code` and an escaped \\*star\\*\n"
               "```cpp\nint value%1 = compute(%1);\n```\n\n")
        .arg(index);
}

// The first `size` characters of the answer text.
inline QString answer(qsizetype size = answerSize)
{
    QString built;
    for (int index = 0; built.size() < size; ++index)
        built += paragraph(index);
    built.truncate(size);
    return built;
}

} // namespace markdownanswer
