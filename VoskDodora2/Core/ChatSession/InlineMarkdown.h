#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// One reader of inline markdown for every place that shows an answer: the
// styled text of the transcript takes its runs, notifications its words.
namespace vosk::InlineMarkdown {

enum Style : std::uint8_t {
    Emphasis = 1,
    Strong = 2,
    Code = 4,
    Strikethrough = 8,
};

// A stretch of text as shown, with the markup that applies to it.
struct Run {
    // Where the run's markup starts in the text read.
    qsizetype sourceStart = 0;
    QString text;
    std::uint8_t styles = 0;
    // A markdown link's address as written; empty for no link.
    QString link;
    // A backslash escape: `text` is the escaped character alone.
    bool isEscape = false;

    bool operator==(const Run&) const = default;
};

struct Reading {
    // Line breaks ("\n", "\r\n" or "\r") come out as runs of one "\n".
    std::vector<Run> runs;
    // Where to read again when text is appended: the start of the last line,
    // or of an earlier one where a code span opened that has not closed yet
    // (a closing run further on would turn what follows it into code).
    // Runs from here on may change; runs before it never do.
    qsizetype resumeFrom = 0;
};

// Reads emphasis, strong and strike-through, code spans, links, images (their
// text stays, no picture), automatic links and backslash escapes. Block
// markup, raw HTML and unclosed markers stay literal, line breaks and spaces
// as written. Code spans may run over line breaks; other markup stays within
// a line. Linear in the text: the text is outside input.
Reading read(QStringView markdown);

// The text with inline markup taken out and its words kept: emphasis,
// strong and strike-through markers, code-span backticks, and links and
// images (their text or alternative text stays, the address goes). Line
// breaks, block markup (headings, lists, quotes, tables) and fenced code
// pass through as they stand; so do backslash escapes, which the line rules
// read afterwards. Markup is matched within one line.
QString plainText(const QString& markdown);

} // namespace vosk::InlineMarkdown
