/*
 * Picks the first source that has text and ends in a fixed one, so the name is never empty.
 */
#include "Core/Integrations/Model/WebAPIName.h"

namespace vosk::WebAPIName {

namespace {

// Treats blank like absent: "  Pets " gives "Pets", while three spaces give none and the next
// source is tried.
std::optional<QString> nonBlank(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

QString chosen(const std::optional<QString>& entered, const std::optional<duzudevi::OpenAPIDocument>& document,
               const QUrl& baseURL)
{
    if (std::optional<QString> name = nonBlank(entered))
        return *name;
    if (std::optional<QString> title = nonBlank(document ? document->title : std::nullopt))
        return *title;
    if (const QString host = baseURL.host(); !host.isEmpty())
        return host;
    return QStringLiteral("HTTP API");
}

} // namespace vosk::WebAPIName
