/*
 * Places one player view edge to edge in a layout, lets mouse events through, and ends playback on
 * destruction.
 */
#include "Views/Media/LoopingVideoView.h"

#include "Views/Media/LoopingVideoPlayerView.h"

#include <QVBoxLayout>

namespace vosk {

LoopingVideoView::LoopingVideoView(const QUrl& url, double stillTime, const std::optional<QString>& maskName,
                                   QWidget* parent)
    : QWidget(parent)
    , m_playerView(new LoopingVideoPlayerView(url, stillTime, maskName, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_playerView);
}

LoopingVideoView::~LoopingVideoView()
{
    // Child widgets are deleted only after this body, so the player view still exists here.
    m_playerView->stop();
}

} // namespace vosk
