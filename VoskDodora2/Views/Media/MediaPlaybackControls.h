#pragma once

#include <QWidget>

class QMediaPlayer;
class QSlider;
class QToolButton;

namespace vosk {

// The person's controls of one player: play or pause, and a slider that
// shows where playback is and moves it there when dragged. GUI thread only.
class MediaPlaybackControls final : public QWidget {
    Q_OBJECT

public:
    explicit MediaPlaybackControls(QMediaPlayer* player, QWidget* parent = nullptr);

    QToolButton* playButton() const { return m_playButton; }
    QSlider* positionSlider() const { return m_position; }

private:
    void playTapped();
    void showPlaybackState();

    QMediaPlayer* m_player;
    QToolButton* m_playButton;
    QSlider* m_position;
};

} // namespace vosk
