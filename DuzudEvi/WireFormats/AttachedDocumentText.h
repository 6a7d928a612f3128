#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi::AttachedDocumentText {

inline constexpr qsizetype defaultCharacterLimit = 500'000;

// A document as text for the ChatGPT backend, which takes no files:
// "<attached_document mime_type=\"…\">\n" + the text + "\n</attached_document>",
// the text trimmed and cut after `limit` characters (with a note saying so).
// Nothing when there is no text to send: bytes that are not UTF-8, a text
// that is empty after trimming, or a PDF (this build has no PDF reader, so a
// PDF always goes as a file).
std::optional<QString> text(const QByteArray& data, const QString& mediaType,
                            qsizetype limit = defaultCharacterLimit);

} // namespace duzudevi::AttachedDocumentText
