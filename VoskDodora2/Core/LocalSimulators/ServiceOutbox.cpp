#include "Core/LocalSimulators/ServiceOutbox.h"

#include <algorithm>

namespace vosk {

namespace {

// The touch phase that moves a finger already down (0 starts a touch, 2 ends it).
constexpr qint64 movedPhase = 1;

bool isTouch(const QString& selector)
{
    return selector == QStringLiteral("touchWithDevice:phase:x:y:edge:")
           || selector == QStringLiteral("twoFingerTouchWithDevice:phase:x1:y1:x2:y2:");
}

// A device has one touch at a time of each kind: the selector and the device name it.
std::optional<QString> touchOf(const servicewire::WireMessage& message)
{
    if (!isTouch(message.selector) || !message.arguments.is_array() || message.arguments.empty()
        || !message.arguments[0].is_string())
        return std::nullopt;
    return message.selector + u'\n' + QString::fromStdString(message.arguments[0].get<std::string>());
}

bool isMove(const servicewire::WireMessage& message)
{
    return message.arguments.size() > 1 && message.arguments[1].is_number_integer()
           && message.arguments[1].get<qint64>() == movedPhase;
}

} // namespace

bool ServiceOutbox::hold(const servicewire::WireMessage& message, QByteArray datagram)
{
    Waiting waiting{std::move(datagram), touchOf(message), false};
    waiting.isMove = waiting.touch && isMove(message);
    if (waiting.isMove)
        dropWaitingMoveOf(*waiting.touch);
    if (!hasRoomFor(waiting.datagram))
        return waiting.isMove;
    m_bytes += waiting.datagram.size();
    m_waiting.push_back(std::move(waiting));
    return true;
}

// Only the touch's last waiting message may be replaced: a move before the
// touch's end, or before another touch's start, is one of another touch.
void ServiceOutbox::dropWaitingMoveOf(const QString& touch)
{
    const auto last = std::find_if(m_waiting.rbegin(), m_waiting.rend(), [&](const Waiting& waiting) { return waiting.touch == touch; });
    if (last == m_waiting.rend() || !last->isMove)
        return;
    m_bytes -= last->datagram.size();
    m_waiting.erase(std::next(last).base());
}

bool ServiceOutbox::hasRoomFor(const QByteArray& datagram) const
{
    return qsizetype(m_waiting.size()) < messageLimit && m_bytes + datagram.size() <= byteLimit;
}

void ServiceOutbox::takeNext()
{
    m_bytes -= m_waiting.front().datagram.size();
    m_waiting.pop_front();
}

void ServiceOutbox::clear()
{
    m_waiting.clear();
    m_bytes = 0;
}

} // namespace vosk
