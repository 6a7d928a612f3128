/*
 * Replaces the whole stroke list at once and signals after storing it, so a slot that reads
 * strokes() gets the new list.
 */
#include "Core/Browser/BrowserAnnotation.h"

#include <algorithm>

namespace vosk {

void BrowserAnnotation::setStrokes(const QList<SimulatorAnnotationStroke>& strokes)
{
    if (strokes == m_strokes)
        return;
    m_strokes = strokes;
    emit strokesChanged();
}

bool BrowserAnnotation::hasInk() const
{
    return std::any_of(m_strokes.cbegin(), m_strokes.cend(),
                       [](const SimulatorAnnotationStroke& stroke) { return !stroke.points.isEmpty(); });
}

} // namespace vosk
