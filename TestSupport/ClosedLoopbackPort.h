#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace testsupport {

// A loopback port that refuses connections for as long as this lives. A
// socket holds it bound without listening: a port that was only free a
// moment ago can be taken by a server of a test running beside, or be
// given to a connection to it as its own end, which then meets itself.
class ClosedLoopbackPort {
public:
    explicit ClosedLoopbackPort(const QHostAddress& loopback = QHostAddress(QHostAddress::LocalHost))
    {
        EXPECT_TRUE(m_holder.bind(loopback, 0, QAbstractSocket::DontShareAddress))
            << "no loopback port could be held";
    }

    quint16 number() const { return m_holder.localPort(); }

    // "<scheme>://<loopback address>:<port><path>"
    QUrl address(const QString& scheme, const QString& path = {}) const
    {
        return QUrl(scheme + QStringLiteral("://") + m_holder.localAddress().toString() + u':' + QString::number(number()) + path);
    }

private:
    QTcpSocket m_holder;
};

} // namespace testsupport
