#pragma once

#include "Views/Style/TextStyles.h"

#include <QLabel>
#include <QString>

namespace vosk {

// A plain-text label in one of the named text styles that stays on one line
// while it has the room and wraps only when it must. A wrapping QLabel asks
// for a guessed, narrower width; a layout that gives it that width (a
// centred block, say) then gives it the height of fewer lines than it
// breaks into there, and its last lines are cut off.
class NaturalWidthLabel final : public QLabel {
    Q_OBJECT

public:
    NaturalWidthLabel(const QString& text, TextStyle style, QWidget* parent = nullptr);

    // As wide as its longest line unwrapped, as high as that takes.
    QSize sizeHint() const override;
};

} // namespace vosk
