#pragma once

#include <QObject>
#include <QSet>

namespace vosk {

// Whether some view of the app shows content full screen now. Each request
// is counted by its id, so the flag stays on until the last active request
// ends, however they overlap. GUI thread only.
class FullScreenSystemGestures final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)

public:
    // The one instance of the process, made on first use.
    static FullScreenSystemGestures& shared();

    bool isFullScreen() const;

    // Records whether the request with this id is active.
    void setRequest(quint64 requestID, bool isActive);
    // A fresh id for a new request.
    quint64 makeRequestID();

signals:
    void isFullScreenChanged(bool isFullScreen);

private:
    FullScreenSystemGestures() = default;

    QSet<quint64> m_activeRequests;
    quint64 m_lastRequestID = 0;
};

} // namespace vosk
