#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vosk {

// The ads shown in chats, switched on and off by the backend. Main thread.
class ChatAds : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    static ChatAds& shared();
    // The application uses shared(); tests make their own.
    ChatAds();

    bool isEnabled() const { return m_isEnabled; }
    // The backend's ads switch; none counts as off. The first switch and
    // every change are published and reported, a repeat is not.
    void applyRemoteFlag(std::optional<bool> enabled);

    // The client's network address as the backend last reported it.
    const std::optional<QString>& clientIP() const { return m_clientIP; }
    void setClientIP(std::optional<QString> address);

signals:
    void isEnabledChanged();

private:
    bool m_flagApplied = false;
    bool m_isEnabled = false;
    std::optional<QString> m_clientIP;
};

} // namespace vosk
