#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QList>
#include <QObject>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vosk::testing {

// logind's manager as a test plays it: each inhibitor it hands out is the
// writing end of a pipe whose reading end it keeps, so it sees when every
// holder has closed its descriptor.
class FakeLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    struct Inhibition {
        QString what;
        QString who;
        QString why;
        QString mode;
    };

    explicit FakeLogindManager(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }
    ~FakeLogindManager() override
    {
        for (const int end : std::as_const(m_readEnds))
            ::close(end);
    }

    bool registerOnBus()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }

    QList<Inhibition> inhibitions;

    // The inhibitors handed out whose descriptors someone still holds open.
    int heldCount() const
    {
        int held = 0;
        for (const int end : m_readEnds) {
            pollfd watched{end, POLLIN, 0};
            if (::poll(&watched, 1, 0) == 0)
                ++held;
        }
        return held;
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        inhibitions.append({what, who, why, mode});
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        m_readEnds.append(ends[0]);
        const QDBusUnixFileDescriptor handed(ends[1]);
        ::close(ends[1]);
        return handed;
    }

private:
    QDBusConnection m_bus;
    QList<int> m_readEnds;
};

} // namespace vosk::testing
