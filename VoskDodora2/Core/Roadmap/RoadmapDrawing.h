#pragma once

#include "Foundation/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <vector>

namespace vosk::RoadmapDrawing {

// One glyph (PNG, at most 128 px) per concept, in order, each drawn in the
// style of the first three references (the words of glyphs already drawn).
// Throws as ImageService does; then nothing is given.
QCoro::Task<std::vector<QByteArray>> drawGlyphs(QStringList concepts, QStringList styleReferences,
                                                duzudevi::CancellationToken cancellation = {});

} // namespace vosk::RoadmapDrawing
