#pragma once

#include "Core/Browser/ChromeSpring.h"
#include "Views/Animation/Transition.h"

#include <QObject>

#include <optional>

class QVariantAnimation;

namespace vosk {

// A number a view draws, moved to each new value with the timing the change
// came with, or at once without one. A change while it moves goes on from
// where it stands. GUI thread.
class AnimatedAmount final : public QObject {
    Q_OBJECT

public:
    explicit AnimatedAmount(double value, QObject* parent = nullptr);

    double value() const { return m_value; }
    double target() const { return m_target; }

    void moveTo(double target, const Transition::Animation& timing);
    // On the chrome's spring, or at once without one.
    void moveTo(double target, std::optional<ChromeSpring> spring);

signals:
    void changed();
    // The value has reached its target (at once, or at the animation's end).
    void arrived();

private:
    void setValue(double value);

    double m_value;
    double m_target;
    QVariantAnimation* m_animation = nullptr;
};

} // namespace vosk
