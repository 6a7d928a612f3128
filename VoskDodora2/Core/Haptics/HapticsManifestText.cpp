/*
 * Finds the HAPTICS map in a manifest's text, reads its effects, and rewrites the map without
 * touching the text around it. Reading goes through mapSpan to locate the braces, then cuts line
 * comments, then decodes what is left as one object literal. If that strict read yields nothing,
 * entries falls back to decoding the entries one at a time. render puts entries back between the
 * same two braces, and repairedText joins these steps, accepting its result only if it passes the
 * syntax check. Nothing is kept between calls except the compiled expressions.
 */
#include "Core/Haptics/HapticsManifestText.h"

#include "Configuration/Vidiv.h"
#include "Core/Haptics/HapticLiteral.h"
#include "Core/Haptics/HapticsObjectLiteral.h"

#include <QRegularExpression>
#include <QSet>

namespace vosk::GameHapticLibrary {
namespace {

// The match must end on the "{", because mapSpan takes the last matched character as the opening
// brace.
const QRegularExpression& mapStart()
{
    static const QRegularExpression expression(QStringLiteral("export\\s+const\\s+HAPTICS\\s*=\\s*\\{"));
    return expression;
}

const QRegularExpression& entryHead()
{
    // Matches a key, quoted or bare, up to and including the "{" of its value, such as "coin: {"
    // or "'big-hit' : {". Nested objects match as well, so callers have to tell them from entries.
    static const QRegularExpression expression(
        QStringLiteral("['\"]?[A-Za-z_$][A-Za-z0-9_$-]*['\"]?\\s*:\\s*\\{"));
    return expression;
}

// Takes what stands before the colon and trims blanks and quotes from both ends: "'coin' : {"
// becomes "'coin' " and then "coin".
QString entryKey(const QString& head)
{
    QString key = head.left(head.indexOf(u':'));
    qsizetype start = 0;
    qsizetype end = key.size();
    const auto isTrimmed = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\'' || c == u'"'; };
    while (start < end && isTrimmed(key[start]))
        ++start;
    while (end > start && isTrimmed(key[end - 1]))
        --end;
    return key.mid(start, end - start);
}

// The text between the map's braces with its line comments cut.
std::optional<QString> mapBody(const QString& text)
{
    const std::optional<MapSpan> span = mapSpan(text);
    if (!span)
        return std::nullopt;
    return stripLineComments(text.mid(span->openBrace + 1, span->closeBrace - span->openBrace - 1));
}

void logParseWarning()
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("Could not parse haptics manifest map; treating as empty"),
                                   {{QStringLiteral("action"), QStringLiteral("parse_haptics_manifest")}});
}

// Takes the order from the text rather than from the decoded object. A nested head such as
// "pattern: {" also matches, and is dropped because the effects hold no such name; a repeated key
// keeps its first place.
QStringList entryOrder(const QString& body, const duzudevi::Json& effects)
{
    QStringList names;
    QRegularExpressionMatchIterator heads = entryHead().globalMatch(body);
    while (heads.hasNext()) {
        const QString key = entryKey(heads.next().captured());
        if (effects.contains(key.toStdString()) && !names.contains(key))
            names.append(key);
    }
    return names;
}

// Decodes each entry by itself, so that one broken effect doesn't cost the others. An entry whose
// braces never close ends the walk, and what was gathered before it is kept.
QList<Entry> salvagedEntries(const QString& text)
{
    const std::optional<QString> body = mapBody(text);
    if (!body)
        return {};
    QList<Entry> salvaged;
    QSet<QString> seen;
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch head = entryHead().match(*body, from);
        if (!head.hasMatch())
            break;
        const qsizetype openBrace = head.capturedEnd() - 1;
        const std::optional<qsizetype> closeBrace = matchingBrace(*body, openBrace);
        if (!closeBrace)
            break;
        // Moves past the whole entry before any check, so that objects nested in it are not taken
        // for entries and a skipped entry can't be matched again.
        from = *closeBrace + 1;
        const QString key = entryKey(head.captured());
        if (key.isEmpty() || seen.contains(key))
            continue;
        const std::optional<duzudevi::Json> effect
            = objectFromLiteral(body->mid(openBrace, *closeBrace - openBrace + 1));
        const std::optional<QString> text = effect ? literal(*effect) : std::nullopt;
        if (!text)
            continue;
        salvaged.append({key, *text});
        // Marked only after a successful read: if the first "coin" is broken, a later "coin" can
        // still be used, while after a good one later duplicates are ignored.
        seen.insert(key);
    }
    return salvaged;
}

// Builds only what goes between the braces. Two entries become a newline, "  coin: {...}", a comma
// and a blank line, "  hit: {...}" and a newline; no entries leave a single newline.
QString mapText(const QList<Entry>& entries)
{
    QStringList lines;
    for (const Entry& entry : entries)
        lines.append(QStringLiteral("  ") + keyText(entry.name) + QStringLiteral(": ") + entry.literal);
    if (lines.isEmpty())
        return QStringLiteral("\n");
    return u'\n' + lines.join(QStringLiteral(",\n\n")) + u'\n';
}

// Every non-blank character outside strings; none when a string never ends.
std::optional<QString> compactCode(const QString& text)
{
    QString compact;
    QChar quote;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        if (!quote.isNull()) {
            if (character == u'\\')
                ++index;
            else if (character == quote)
                quote = QChar();
            continue;
        }
        if (character == u'\'' || character == u'"' || character == u'`')
            quote = character;
        else if (!character.isSpace())
            compact += character;
    }
    if (!quote.isNull())
        return std::nullopt;
    return compact;
}

// A closer ahead of its opener fails at once, so "}{" is refused although its counts end at zero.
bool bracketsBalance(const QString& compact)
{
    qsizetype braces = 0;
    qsizetype brackets = 0;
    for (const QChar character : compact) {
        braces += character == u'{' ? 1 : character == u'}' ? -1 : 0;
        brackets += character == u'[' ? 1 : character == u']' ? -1 : 0;
        if (braces < 0 || brackets < 0)
            return false;
    }
    return braces == 0 && brackets == 0;
}

// Where the line's comment starts: the first "//" outside quoted text, with a
// backslash escaping the character after it, so that a rendered 'it\'s' is
// read as one string. A line that ends inside quotes keeps its "//".
std::optional<qsizetype> lineCommentStart(const QString& line)
{
    // In "'a//b' // note" the slashes at index 2 are inside the quotes, so the result is 7, where
    // the comment begins.
    QChar quote;
    for (qsizetype index = 0; index < line.size(); ++index) {
        const QChar character = line[index];
        if (!quote.isNull()) {
            if (character == u'\\')
                ++index;
            else if (character == quote)
                quote = QChar();
        } else if (character == u'\'' || character == u'"') {
            quote = character;
        } else if (character == u'/' && index + 1 < line.size() && line[index + 1] == u'/') {
            return index;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MapSpan> mapSpan(const QString& text)
{
    const QRegularExpressionMatch start = mapStart().match(text);
    if (!start.hasMatch())
        return std::nullopt;
    const qsizetype openBrace = start.capturedEnd() - 1;
    // The opening brace is already counted, as the scan starts just after it. Braces inside
    // strings and line comments don't change the depth.
    int depth = 1;
    QChar quote;
    for (qsizetype index = openBrace + 1; index < text.size(); ++index) {
        const QChar character = text[index];
        if (!quote.isNull()) {
            if (character == u'\\')
                ++index;
            else if (character == quote)
                quote = QChar();
            continue;
        }
        if (character == u'\'' || character == u'"') {
            quote = character;
        } else if (character == u'/' && index + 1 < text.size() && text[index + 1] == u'/') {
            const qsizetype newline = text.indexOf(u'\n', index);
            // A comment that runs to the end of the text leaves no room for a closing brace.
            if (newline < 0)
                return std::nullopt;
            index = newline;
        } else if (character == u'{') {
            ++depth;
        } else if (character == u'}' && --depth == 0) {
            return MapSpan{openBrace, index};
        }
    }
    return std::nullopt;
}

// Expects the index of a "{" and text whose line comments are already cut: unlike mapSpan it
// doesn't skip comments, so a brace or an apostrophe in one would be read as code.
std::optional<qsizetype> matchingBrace(const QString& text, qsizetype openBrace)
{
    int depth = 0;
    QChar quote;
    for (qsizetype index = openBrace; index < text.size(); ++index) {
        const QChar character = text[index];
        if (!quote.isNull()) {
            if (character == u'\\')
                ++index;
            else if (character == quote)
                quote = QChar();
        } else if (character == u'\'' || character == u'"') {
            quote = character;
        } else if (character == u'{') {
            ++depth;
        } else if (character == u'}' && --depth == 0) {
            return index;
        }
    }
    return std::nullopt;
}

QString stripLineComments(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (const std::optional<qsizetype> comment = lineCommentStart(line))
            line.truncate(*comment);
    }
    return lines.join(u'\n');
}

ParsedMap parse(const QString& text)
{
    ParsedMap parsed;
    const std::optional<QString> body = mapBody(text);
    if (!body)
        return parsed;
    // Checked after the comments are cut, so a colon in a comment doesn't count. It tells a map
    // that holds something from an empty one, which logging and repairedText depend on.
    parsed.hasColon = body->contains(u':');
    // mapBody leaves the braces out, so they are put back to make a complete object.
    const std::optional<duzudevi::Json> decoded = objectFromLiteral(u'{' + *body + u'}');
    if (!decoded) {
        if (parsed.hasColon)
            logParseWarning();
        // An empty list, not none: the map was found but could not be read. repairedText relies on
        // this difference.
        parsed.names = QStringList();
        return parsed;
    }
    for (const auto& [key, effect] : decoded->items()) {
        if (effect.is_object())
            parsed.effects[key] = effect;
    }
    parsed.names = entryOrder(*body, parsed.effects);
    return parsed;
}

QList<Haptic> haptics(const QString& text)
{
    const ParsedMap parsed = parse(text);
    QList<Haptic> list;
    for (const QString& name : parsed.names.value_or(QStringList())) {
        // The lookup can't miss, since entryOrder lists only names that are in the effects. An
        // effect that literal can't write is left out.
        if (const std::optional<QString> effect = literal(parsed.effects.at(name.toStdString())))
            list.append({name, *effect});
    }
    return list;
}

QList<Entry> entries(const QString& text)
{
    QList<Entry> strict;
    for (const Haptic& haptic : haptics(text))
        strict.append({haptic.name, haptic.json});
    return strict.isEmpty() ? salvagedEntries(text) : strict;
}

bool passesSyntaxCheck(const QString& text)
{
    // Comments go first, so that an apostrophe in one doesn't open a string. With blanks removed
    // too, "{ , coin" becomes "{," and a plain substring search finds it.
    const std::optional<QString> compact = compactCode(stripLineComments(text));
    if (!compact)
        return false;
    if (compact->contains(QStringLiteral(",,")) || compact->contains(QStringLiteral("{,"))
        || compact->contains(QStringLiteral("[,")))
        return false;
    return bracketsBalance(*compact);
}

std::optional<QString> render(const QList<Entry>& entries, const QString& text)
{
    const std::optional<MapSpan> span = mapSpan(text);
    if (!span)
        return std::nullopt;
    // The left part ends with the "{" and the right part starts with the "}", so both braces and
    // everything outside them are copied unchanged.
    return text.left(span->openBrace + 1) + mapText(entries) + text.mid(span->closeBrace);
}

std::optional<QString> repairedText(const QString& text)
{
    if (!mapSpan(text))
        return std::nullopt;
    // Text that passes is still repaired in one case: the map has a colon but gave no effects. An
    // empty map, or one with at least one readable effect, is left alone.
    if (passesSyntaxCheck(text)) {
        const ParsedMap parsed = parse(text);
        if (!parsed.names || !parsed.effects.empty() || !parsed.hasColon)
            return std::nullopt;
    }
    const std::optional<QString> rendered = render(entries(text), text);
    // The check covers the whole text, so a fault outside the map, which render copies as it is,
    // still gives none. Unchanged text also counts as nothing to repair.
    if (!rendered || !passesSyntaxCheck(*rendered) || *rendered == text)
        return std::nullopt;
    return rendered;
}

} // namespace vosk::GameHapticLibrary
