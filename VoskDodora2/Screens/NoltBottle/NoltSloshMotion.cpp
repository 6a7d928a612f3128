#include "Screens/NoltBottle/NoltSloshMotion.h"

namespace vosk {

NoltSloshMotion::NoltSloshMotion(QObject* parent)
    : QObject(parent)
{
}

void NoltSloshMotion::setStartsEmpty(bool startsEmpty)
{
    m_startsEmpty = startsEmpty;
}

void NoltSloshMotion::setHeldEmpty(bool heldEmpty)
{
    if (m_isHeldEmpty == heldEmpty)
        return;
    m_isHeldEmpty = heldEmpty;
    emit changed();
}

void NoltSloshMotion::configure()
{
    m_isConfigured = true;
    if (m_startsEmpty) {
        m_startsEmpty = false;
        reset();
    }
}

void NoltSloshMotion::holdEmpty()
{
    m_startsEmpty = false;
    m_isHeldEmpty = true;
    if (m_isConfigured)
        emit changed();
}

void NoltSloshMotion::releaseHeldEmpty()
{
    m_isHeldEmpty = false;
    if (m_isConfigured) {
        reset();
        start();
    } else {
        m_startsEmpty = true;
    }
}

void NoltSloshMotion::reset()
{
    emit changed();
}

void NoltSloshMotion::start()
{
    m_isStarted = true;
}

} // namespace vosk
