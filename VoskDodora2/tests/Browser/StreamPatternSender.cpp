#include "StreamPatternSender.h"

#include "Views/Bridges/EngineProfileShare.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace vosk::testing {
namespace {

const char* const senderPage = R"HTML(<!DOCTYPE html><html><body style="margin:0">
<canvas id="pattern" width="320" height="240"></canvas><script>
const canvas = document.getElementById("pattern");
const context = canvas.getContext("2d");
function draw() {
  context.fillStyle = "rgb(255,0,0)"; context.fillRect(0, 0, 160, 240);
  context.fillStyle = "rgb(0,0,255)"; context.fillRect(160, 0, 160, 240);
}
draw();
setInterval(draw, 50);
const stream = canvas.captureStream(20);
const socket = new WebSocket("%1");
socket.onmessage = async (event) => {
  const message = JSON.parse(event.data);
  if (message.type !== "offer") return;
  const peer = new RTCPeerConnection({iceServers: %2});
  window.peer = peer;
  stream.getTracks().forEach((track) => peer.addTrack(track, stream));
  await peer.setRemoteDescription({type: "offer", sdp: message.sdp});
  await peer.setLocalDescription(await peer.createAnswer());
  if (peer.iceGatheringState !== "complete")
    await new Promise((resolve) => peer.addEventListener("icegatheringstatechange",
      () => { if (peer.iceGatheringState === "complete") resolve(); }));
  socket.send(JSON.stringify({type: "answer", sdp: peer.localDescription.sdp}));
};
</script></body></html>)HTML";

// Like every profile of the app's, made once the engine is prepared for it.
QWebEngineProfile* preparedProfile()
{
    WebEngineFirstProfile::prepare();
    return new QWebEngineProfile();
}

} // namespace

StreamPatternSender::StreamPatternSender(const QUrl& signalling, const QJsonArray& iceServers)
    : m_profile(preparedProfile())
    , m_view(std::make_unique<QWebEngineView>())
{
    m_profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    auto* page = new QWebEnginePage(m_profile, m_view.get());
    m_view->setPage(page);
    m_view->resize(320, 240);
    // A canvas draws only while its page is shown.
    m_view->show();
    const QString relays = QString::fromUtf8(QJsonDocument(iceServers).toJson(QJsonDocument::Compact));
    // Through the app's proxy, as the app's pages: with a share of its own.
    EngineProfileShare::answerProxyFor(*page);
    const QString html = QString::fromUtf8(senderPage).arg(signalling.toString(), relays);
    EngineProfileShare::whenAnswered(*page, [page, html] { page->setHtml(html, QUrl(QStringLiteral("https://sender.test/"))); });
}

StreamPatternSender::~StreamPatternSender()
{
    // The page before its profile, or the engine keeps the profile alive.
    m_view.reset();
    delete m_profile;
}

} // namespace vosk::testing
