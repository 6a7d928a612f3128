#pragma once

#include <QString>

#include <optional>

namespace vosk {

class FreeSips;

// What the workspace's bar for a spent daily allowance shows.
struct AllowanceUsedUpBarModel {
    static inline const QString title = QStringLiteral("Today's allowance is used up");

    // The next refill as a clock time; none when it is not known.
    std::optional<QString> refillTime;
    // The spent allowance and, when its refill is known, when it refills.
    QString message;

    bool operator==(const AllowanceUsedUpBarModel&) const = default;

    // The bar while the whole daily allowance is spent; none otherwise,
    // also before any balance was read.
    static std::optional<AllowanceUsedUpBarModel> of(const FreeSips& sips);
};

} // namespace vosk
