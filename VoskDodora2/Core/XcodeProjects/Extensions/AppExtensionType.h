#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vosk {

class ExtensionScaffold;

// The six kinds of app extension the project tools can add.
enum class AppExtensionType { widget, keyboard, iMessage, share, notificationService, broadcastUpload };

namespace AppExtensionTypes {

// All kinds, in this order.
const std::vector<AppExtensionType>& all();
// Only an exact raw value ("imessage") names a kind.
std::optional<AppExtensionType> fromRawValue(const QString& text);
QString rawValue(AppExtensionType type);
QString displayName(AppExtensionType type);
QString defaultTargetName(AppExtensionType type);
const ExtensionScaffold& scaffold(AppExtensionType type);

} // namespace AppExtensionTypes

// Unicode letters, marks and numbers (general categories L*, M*, N*).
bool isUnicodeAlphanumeric(char32_t scalar);

// A name usable as a Swift type or module name: letters, marks and numbers
// kept, anything else "_", "_" in front of a leading number; "_Widget" when empty.
QString codeIdentifier(const QString& text);

} // namespace vosk
