#pragma once

#include <QString>

namespace radureriredad {

// A target's main screen.
struct TargetScreenInfo {
    quint64 widthPixels = 0;
    quint64 heightPixels = 0;
    float scale = 0;

    // "Screen Pixels <w>,<h> | Scale <scale with six decimals>X".
    QString description() const
    {
        return QStringLiteral("Screen Pixels %1,%2 | Scale %3X")
            .arg(widthPixels)
            .arg(heightPixels)
            .arg(double(scale), 0, 'f', 6);
    }

    bool operator==(const TargetScreenInfo&) const = default;
};

} // namespace radureriredad
