#pragma once

#include "Views/Animation/Transition.h"

#include <functional>

class QWidget;

// Parts of a view that come and go by fading: a part that comes takes its
// room at once and fades in; a part that goes keeps its room while it fades
// out and is hidden at the end, so the view changes its height once the part
// is gone. A part asked back while it fades out turns back from where it
// stands. The opacity effect goes once a fade ends: it would keep drawing
// the part through an offscreen picture. Main thread.
namespace vosk::PartFade {

// Shows the part and fades it in with that timing.
void in(QWidget* part, const Transition::Animation& timing);
// Fades the part out with that timing, then hides it and calls `hidden`.
void out(QWidget* part, const Transition::Animation& timing, std::function<void()> hidden);
// Whether the part is fading out: it still takes its room, but is leaving.
bool isLeaving(const QWidget* part);

} // namespace vosk::PartFade
