#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace duzudevi {

// The character references of web pages: numeric ones and a small table of
// the names pages use most. Unknown or malformed references stay as written.
namespace HTMLCharacterReferences {

// Decodes every reference whose ";" follows within the 11 user-perceived
// characters after its "&". One level only: "&amp;lt;" becomes "&lt;".
QString decode(const QString& text);

// One reference body, the text between "&" and ";": "#65", "#x41" or a name
// (case matters). Nothing when it names no character.
std::optional<QString> decodeBody(QStringView body);

} // namespace HTMLCharacterReferences
} // namespace duzudevi
