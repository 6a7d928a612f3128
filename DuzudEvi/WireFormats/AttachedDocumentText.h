#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi::AttachedDocumentText {

inline constexpr qsizetype defaultCharacterLimit = 500'000;

// A document as text for the ChatGPT backend, which takes no files:
// "<attached_document mime_type=\"…\">\n" + the text + "\n</attached_document>",
// the text trimmed and cut after `limit` characters (with a note saying so).
// A PDF (the media type compared without case) gives its pages' text, any
// other document its bytes as UTF-8. Nothing when there is no text to send: a
// PDF that cannot be read or opened without a password, bytes that are not
// UTF-8, or a text that is empty after trimming.
std::optional<QString> text(const QByteArray& data, const QString& mediaType,
                            qsizetype limit = defaultCharacterLimit);

} // namespace duzudevi::AttachedDocumentText
