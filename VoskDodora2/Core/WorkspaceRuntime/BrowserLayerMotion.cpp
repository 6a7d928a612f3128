/*
 * Holds one offset and signals each change to it.
 */
#include "Core/WorkspaceRuntime/BrowserLayerMotion.h"

namespace vosk {

BrowserLayerMotion::BrowserLayerMotion(QObject* parent)
    : QObject(parent)
{
}

void BrowserLayerMotion::setOffset(double offset)
{
    if (offset == m_offset)
        return;
    // Stored before the signal, so a slot that calls offset() reads the new value.
    m_offset = offset;
    emit offsetChanged(offset);
}

} // namespace vosk
