#include "VidivToolManager/AsciiLinePattern.h"

#include "VidivToolManager/AsciiRe2Translation.h"

#include <re2/re2.h>

namespace duzudevi {

AsciiLinePattern::AsciiLinePattern(std::shared_ptr<const re2::RE2> compiled)
    : m_compiled(std::move(compiled))
{
}

std::optional<AsciiLinePattern> AsciiLinePattern::of(const QString& icuPattern, bool caseSensitive)
{
    const std::optional<std::string> translated = AsciiRe2Translation::of(icuPattern);
    if (!translated)
        return std::nullopt;
    RE2::Options options;
    // One byte is one character in plain ASCII, and Latin-1 keeps the
    // automaton to bytes, with no UTF-8 sequences to follow.
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_case_sensitive(caseSensitive);
    options.set_never_capture(true);
    // A pattern RE2 refuses (a repeat count above its limit, a program
    // larger than its memory budget) stays with ICU; that is no error.
    options.set_log_errors(false);
    auto compiled = std::make_shared<const RE2>(*translated, options);
    if (!compiled->ok())
        return std::nullopt;
    return AsciiLinePattern(std::move(compiled));
}

std::optional<qsizetype> AsciiLinePattern::firstMatchFrom(QByteArrayView plainAscii, qsizetype from) const
{
    const re2::StringPiece text(plainAscii.data(), size_t(plainAscii.size()));
    re2::StringPiece match;
    // The whole text is the context, so the anchors see the line feed before from.
    if (!m_compiled->Match(text, size_t(from), text.size(), RE2::UNANCHORED, &match, 1))
        return std::nullopt;
    return qsizetype(match.data() - text.data());
}

const std::string& AsciiLinePattern::re2Pattern() const
{
    return m_compiled->pattern();
}

} // namespace duzudevi
