#pragma once

#include "Json/Json.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace servicewire {

// One datagram of the service's socket: a call of a selector (with an id when
// it wants a reply) or the reply to one.
struct WireMessage {
    enum class Kind { call, reply };

    Kind kind = Kind::call;
    // The selector of a call; of a reply, the selector it answers.
    QString selector;
    duzudevi::Json arguments = duzudevi::Json::array();
    std::optional<qint64> id;

    // The datagram's JSON text; throws WireError when it passes 64 KiB.
    QByteArray encode() const;
};

inline constexpr qsizetype maximumDatagramBytes = 64 * 1024;

// A datagram as read, or why it is dropped. A reply names no selector on the
// wire, so the reader passes the selector it awaits for that id.
using DecodedMessage = std::variant<WireMessage, QString>;
DecodedMessage decodeCall(const QByteArray& datagram, int descriptorCount);
DecodedMessage decodeReply(const QByteArray& datagram, int descriptorCount, const QString& awaitedSelector);
// The id of a reply datagram, to find the selector it answers; none when the datagram is no reply.
std::optional<qint64> replyIdentifier(const QByteArray& datagram);

// A surface argument: its index into the datagram's descriptors.
duzudevi::Json surfaceArgument(int descriptorIndex);

} // namespace servicewire
