#pragma once

#include <QJsonArray>
#include <QUrl>
#include <QWebEngineView>

#include <memory>

class QWebEngineProfile;

namespace vosk::testing {

// The far side of a remote simulator's stream: a page of its own, in an
// engine profile of its own, that draws a still pattern (left half red,
// right half blue, 320 × 240) on a canvas and sends it as a video track over
// WebRTC, through the given relays, to whoever offers through the signalling
// fake's sender address. GUI thread.
class StreamPatternSender {
public:
    StreamPatternSender(const QUrl& signalling, const QJsonArray& iceServers);
    ~StreamPatternSender();

    StreamPatternSender(const StreamPatternSender&) = delete;
    StreamPatternSender& operator=(const StreamPatternSender&) = delete;

private:
    QWebEngineProfile* m_profile;
    std::unique_ptr<QWebEngineView> m_view;
};

} // namespace vosk::testing
