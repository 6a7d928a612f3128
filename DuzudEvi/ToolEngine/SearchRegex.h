#pragma once

#include "ToolEngine/AsciiLinePattern.h"

#include <QString>
#include <QStringView>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

struct URegularExpression;

namespace duzudevi {

// A regular expression in ICU syntax, the syntax the model is told about.
// One compiled pattern is shared read-only; each thread matches through its
// own SearchRegex::Matcher. Where RE2 finds the same lines in plain ASCII
// text, the pattern also has an AsciiLinePattern, whose time is linear in the
// text; ICU, with its time limit, matches everything else.
class SearchRegex {
public:
    enum class Engines { icuOnly, linearWhereSame };
    struct CompileError {
        // A sentence for the model, e.g. "missing ')' at character 4 of the pattern".
        QString description;
        // ICU's own error name and position, for the log.
        QString fullDescription;
    };
    class Matcher;

    static std::variant<SearchRegex, CompileError> compile(const QString& pattern, bool caseSensitive,
                                                           Engines engines = Engines::linearWhereSame);

    const std::optional<AsciiLinePattern>& asciiLinePattern() const { return m_asciiLinePattern; }

private:
    SearchRegex(std::shared_ptr<URegularExpression> compiled, std::optional<AsciiLinePattern> asciiLinePattern);

    std::shared_ptr<URegularExpression> m_compiled;
    std::optional<AsciiLinePattern> m_asciiLinePattern;
};

// Tests ranges of one text for a first match. A pattern can backtrack for
// ages on some lines, so every match honours a deadline and a stop flag.
class SearchRegex::Matcher {
public:
    enum class Outcome { noMatch, match, stopped, failed };
    using Clock = std::chrono::steady_clock;

    explicit Matcher(const SearchRegex& regex);
    ~Matcher();
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    // Matching gives up with Outcome::stopped once the deadline passes or
    // the flag (when given) is set. The flag must outlive the matcher.
    void limit(Clock::time_point deadline, const std::atomic<bool>* stopRequested);
    bool isPastLimit() const;

    // The text stays the caller's and must live while it is matched.
    void setText(QStringView text);
    // Whether [start, end) of the text, taken as a text of its own (its ends
    // are the ends for anchors and lookarounds), holds a match.
    Outcome findIn(qsizetype start, qsizetype end);
    // ICU's error name after Outcome::failed, such as U_REGEX_STACK_OVERFLOW.
    QString failure() const { return m_failure; }

    // The linear engine for plain ASCII text, when the pattern has one.
    const std::optional<AsciiLinePattern>& asciiLinePattern() const { return m_asciiLinePattern; }

private:
    static std::int8_t continueMatching(const void* context, std::int32_t steps);

    URegularExpression* m_regex = nullptr;
    std::optional<AsciiLinePattern> m_asciiLinePattern;
    Clock::time_point m_deadline = Clock::time_point::max();
    const std::atomic<bool>* m_stopRequested = nullptr;
    QString m_failure;
};

} // namespace duzudevi
