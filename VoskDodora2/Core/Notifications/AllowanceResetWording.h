#pragma once

#include <QDateTime>
#include <QString>

namespace vosk::AllowanceResetWording {

struct Wording {
    QString title;
    QString body;

    bool operator==(const Wording&) const = default;
};

// The bottle's flavour as the home screen stores it; classic when the text
// names no flavour.
QString themeName(const QString& storedFlavor);
// A title in the flavour's voice and a body, both picked by the refill's day.
Wording of(const QDateTime& refill, const QString& storedFlavor);

} // namespace vosk::AllowanceResetWording
