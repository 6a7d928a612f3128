#pragma once

#include "ServiceWire/WireMessage.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>

namespace vosk {

// The app's messages to the simulator service that wait, in the order they
// were sent, while the service's socket is full. A touch's newer move takes
// the place of its older one still waiting: the service follows a finger to
// its latest position, so a move not yet sent is worth nothing once a newer
// one exists. Every other message (a touch's start and end, keys, presses,
// calls awaiting a reply) waits, up to a bound: the socket's own buffer
// already holds a couple of hundred messages when this starts to fill, so
// past the bound the service is stuck rather than slow. Main thread, as its
// connection.
class ServiceOutbox {
public:
    // Enough for a burst (a typed word's keys down and up, a press and a
    // turn) while a service that still reads catches up.
    static constexpr qsizetype messageLimit = 32;
    // One datagram of the largest size the wire carries, so that any one
    // message fits an empty outbox.
    static constexpr qsizetype byteLimit = servicewire::maximumDatagramBytes;

    // False when a message other than a move finds no room; a move that
    // finds none is dropped, as a newer one will follow or the touch's end.
    bool hold(const servicewire::WireMessage& message, QByteArray datagram);

    bool isEmpty() const { return m_waiting.empty(); }
    // The oldest waiting datagram; only while something waits.
    const QByteArray& next() const { return m_waiting.front().datagram; }
    void takeNext();
    void clear();

private:
    struct Waiting {
        QByteArray datagram;
        // The touch the message belongs to (its selector and device), for touches only.
        std::optional<QString> touch;
        bool isMove = false;
    };

    void dropWaitingMoveOf(const QString& touch);
    bool hasRoomFor(const QByteArray& datagram) const;

    std::deque<Waiting> m_waiting;
    qsizetype m_bytes = 0;
};

} // namespace vosk
