#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace duzudevi {

// A glob the model gives list_files, compiled to an anchored case-insensitive
// ICU expression: '*' and '?' stay within one name, '**/' spans any number of
// folders including none, '{a,b}' is either, '[abc]' and '[!abc]' are one
// character in or outside a set.
class GlobPattern {
public:
    // Nothing when the braces do not balance or the expression is rejected.
    static std::optional<GlobPattern> compile(const QString& glob);

    // The regular expression the glob became.
    const QString& expression() const { return m_expression; }

    enum class Match { yes, no, tooSlow };
    // Matches the whole path. A match that runs past its step limit answers
    // tooSlow: some globs with many stars backtrack without end on long names.
    Match match(const QString& path) const;

private:
    GlobPattern(QString expression, std::shared_ptr<const icu::RegexPattern> pattern);

    QString m_expression;
    std::shared_ptr<const icu::RegexPattern> m_pattern;
};

} // namespace duzudevi
