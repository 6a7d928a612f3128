#pragma once

#include <QString>
#include <optional>

namespace duzudevi::ProviderSessionID {

// A key that stays the same for one conversation, so the provider can keep
// its caches and routing together: the conversation id when there is one,
// else the hash of the project root's standardized path, else the hash of
// the request's trace id.
QString sessionID(const std::optional<QString>& conversationID, const std::optional<QString>& projectRoot,
                  const QString& traceID);

// The first 16 bytes of the SHA-256 of the text's UTF-8 bytes in lower-case
// hexadecimal: always 32 characters.
QString sessionHash(const QString& text);

} // namespace duzudevi::ProviderSessionID
