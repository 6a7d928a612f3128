#include "Core/Publishing/LoopbackPeerUser.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstring>

namespace vosk::LoopbackPeerUser {

namespace {

// An address as the kernel lists it: the bytes of each 32-bit word in the
// machine's order, in hexadecimal, then ":" and the port in hexadecimal.
QByteArray listedForm(const QHostAddress& address, quint16 port)
{
    QByteArray bytes;
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4 && address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 word = qToBigEndian(ipv4);
        bytes = QByteArray(reinterpret_cast<const char*>(&word), 4);
    } else {
        const Q_IPV6ADDR ipv6 = address.toIPv6Address();
        bytes = QByteArray(reinterpret_cast<const char*>(ipv6.c), 16);
    }
    QByteArray listed;
    for (qsizetype word = 0; word < bytes.size(); word += 4) {
        quint32 value;
        std::memcpy(&value, bytes.constData() + word, 4);
        listed += QByteArray::number(value, 16).rightJustified(8, '0').toUpper();
    }
    return listed + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

// An IPv4 address as a dual-stack IPv6 socket holds it: ::ffff:a.b.c.d.
QHostAddress mappedToIPv6(const QHostAddress& address)
{
    Q_IPV6ADDR mapped{};
    mapped.c[10] = 0xff;
    mapped.c[11] = 0xff;
    const quint32 ipv4 = qToBigEndian(address.toIPv4Address());
    std::memcpy(mapped.c + 12, &ipv4, 4);
    return QHostAddress(mapped);
}

std::optional<uid_t> ownerIn(const char* table, const QByteArray& local, const QByteArray& remote)
{
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "sl local_address rem_address st tx:rx tr:when retrnsmt uid ..."
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || fields[1] != local || fields[2] != remote)
            continue;
        bool isNumber = false;
        const uint uid = fields[7].toUInt(&isNumber);
        if (isNumber)
            return uid_t(uid);
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> of(const QHostAddress& peerAddress, quint16 peerPort, const QHostAddress& localAddress,
                        quint16 localPort)
{
    // The client's socket: its own address first, this end's second.
    const QByteArray clientEnd = listedForm(peerAddress, peerPort);
    const QByteArray serverEnd = listedForm(localAddress, localPort);
    if (peerAddress.protocol() != QAbstractSocket::IPv4Protocol)
        return ownerIn("/proc/net/tcp6", clientEnd, serverEnd);
    if (const std::optional<uid_t> owner = ownerIn("/proc/net/tcp", clientEnd, serverEnd))
        return owner;
    // A dual-stack client (most browsers) reaches an IPv4 listener from an
    // IPv6 socket, which tcp6 lists with both ends IPv4-mapped.
    return ownerIn("/proc/net/tcp6", listedForm(mappedToIPv6(peerAddress), peerPort),
                   listedForm(mappedToIPv6(localAddress), localPort));
}

} // namespace vosk::LoopbackPeerUser
