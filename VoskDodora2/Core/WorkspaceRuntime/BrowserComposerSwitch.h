#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vosk {

// The compact browser's bottom trades the page's address bar for the chat's
// composer and back; each change is counted with what the composer holds.
namespace BrowserComposerSwitch {

// The spring the composer and the address bar trade places on.
inline constexpr double springResponse = 0.36;
inline constexpr double springDamping = 0.86;

// What the composer holds when the person switches.
struct Composer {
    bool hasText = false;
    int attachmentCount = 0;
};

// The properties of "browser_composer_switched" for a switch from what the
// bottom shows to what is asked; none when it already shows that.
std::optional<QVariantMap> switched(bool isRevealed, bool revealsComposer, const QString& reason, Composer composer);

} // namespace BrowserComposerSwitch
} // namespace vosk
