#pragma once

#include <QVariantAnimation>

#include <chrono>

namespace vosk {

// A wait that runs on the animation clock like a moving value, so that a
// test's clock drives it. (Qt times a pause by a real timer while nothing
// else moves, which a test's clock cannot reach.) Add it to an animation
// group, or start it and act on its finished signal.
QVariantAnimation* clockWait(std::chrono::milliseconds duration, QObject* parent = nullptr);

} // namespace vosk
