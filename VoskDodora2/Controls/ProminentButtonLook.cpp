#include "Controls/ProminentButtonLook.h"

namespace vosk::ProminentButtonLook {

// The classic flavour has no accent: white on a dark interface, black on a
// light one.
Look look(const Inputs& inputs)
{
    QColor tint = inputs.accent.value_or(inputs.isDark ? QColor(Qt::white) : QColor(Qt::black));
    tint.setAlphaF(tint.alphaF() * inputs.tintOpacity);
    const QColor label = inputs.isEnabled ? inputs.accentForeground : inputs.secondaryForeground;
    const QString identity = QStringLiteral("vosk-prominent-%1-%2").arg(inputs.isDark ? QStringLiteral("dark") : QStringLiteral("light"), inputs.flavorName);
    return {tint, label, identity};
}

} // namespace vosk::ProminentButtonLook
