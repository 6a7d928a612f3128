#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

namespace vosk {

class LoopingVideoPlayerView;

// A short, silent video looping as decoration, for screens to place. What
// it plays is fixed when it is made; a new video needs a new view. Removing
// the view stops its player for good.
class LoopingVideoView final : public QWidget {
    Q_OBJECT

public:
    LoopingVideoView(const QUrl& url, double stillTime, const std::optional<QString>& maskName,
                     QWidget* parent = nullptr);
    ~LoopingVideoView() override;

    LoopingVideoPlayerView* playerView() const { return m_playerView; }

private:
    LoopingVideoPlayerView* m_playerView;
};

} // namespace vosk
