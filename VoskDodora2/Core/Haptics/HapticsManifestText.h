#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk::GameHapticLibrary {

// One effect as the manifest holds it: its name and its object literal.
struct Haptic {
    QString name;
    QString json;

    bool operator==(const Haptic&) const = default;
};

// One map entry as the renderer writes it.
struct Entry {
    QString name;
    QString literal;

    bool operator==(const Entry&) const = default;
};

// Where the HAPTICS map sits: the index of its "{" and of its closing "}".
struct MapSpan {
    qsizetype openBrace = 0;
    qsizetype closeBrace = 0;
};

struct ParsedMap {
    // None when no map could be located.
    std::optional<QStringList> names;
    // Name to effect object.
    duzudevi::Json effects = duzudevi::Json::object();
    bool hasColon = false;
};

std::optional<MapSpan> mapSpan(const QString& text);
// The "}" that closes the "{" at the index, strings skipped; none when the text ends first.
std::optional<qsizetype> matchingBrace(const QString& text, qsizetype openBrace);
// Cuts each line at its first "//" outside quoted text.
QString stripLineComments(const QString& text);

ParsedMap parse(const QString& text);
// The effects of a strict parse, in manifest order.
QList<Haptic> haptics(const QString& text);
// The strict entries, else those that can be salvaged one by one.
QList<Entry> entries(const QString& text);

bool passesSyntaxCheck(const QString& text);
// The text with the map's contents replaced by the entries; none without a map.
std::optional<QString> render(const QList<Entry>& entries, const QString& text);
// The text rewritten with the salvaged entries when its map no longer parses;
// none when there is nothing to repair or the repair would not pass.
std::optional<QString> repairedText(const QString& text);

} // namespace vosk::GameHapticLibrary
