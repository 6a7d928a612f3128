#pragma once

#include <QImage>
#include <QUrl>
#include <QVideoFrame>
#include <QWidget>

#include <optional>

class QMediaPlayer;
class QTimer;
class QVariantAnimation;
class QVideoSink;

namespace vosk {

// Plays a short video without sound in an endless loop, filling the view
// (cropped, never letterboxed), optionally cut to the alpha of a mask
// image. It stays transparent until its first frame is there and then fades
// in. With reduced motion it shows the frame at `stillTime` instead of
// playing. Out of sight it pauses; shown again or when the app comes back
// to the front it resumes, until it is stopped for good. A video whose
// playback breaks off after it has shown frames starts again, a few times:
// Qt's video sink gives up when the GUI thread is busy for a moment. A start
// again that stays at the file's start is made once more, a few times: on a
// busy machine Qt's GStreamer player can report such a start as playing
// while its position never moves.
class LoopingVideoPlayerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int fadeInMilliseconds = 200;
    static constexpr int restartsAfterBreaks = 3;
    // How long a start again may stay at the file's start, and how often it
    // is made once more when it does.
    static constexpr int restartProgressMilliseconds = 4000;
    static constexpr int retriesOfAStuckRestart = 3;

    // `maskName` names an image of the app's resources ("Images/<name>.png");
    // a name without an image means no mask.
    LoopingVideoPlayerView(const QUrl& url, double stillTime, const std::optional<QString>& maskName,
                           QWidget* parent = nullptr);
    ~LoopingVideoPlayerView() override;

    QMediaPlayer* player() const { return m_player; }
    double alpha() const { return m_alpha; }
    bool isStopped() const { return m_isStopped; }
    bool hasMask() const { return !m_mask.isNull(); }
    // Whether a frame has come to show.
    bool hasFrame() const { return !m_frame.isNull(); }
    double stillTime() const { return m_stillTime; }

    // Ends playback for good, once: nothing resumes it afterwards.
    void stop();
    // Plays, or shows the still frame under reduced motion; nothing when
    // stopped or out of sight.
    void resume();

    // Where the mask image of a name is looked up.
    static QString maskPath(const QString& maskName);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void frameArrived(const QVideoFrame& frame);
    void playbackBroke();
    void startAgain();
    void checkRestartProgress();
    void readyForDisplay();
    void setAlpha(double alpha);
    void showStillFrame();

    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QVariantAnimation* m_fadeIn;
    QTimer* m_restartProgress;
    QMetaObject::Connection m_readiness;
    QMetaObject::Connection m_activation;
    QImage m_mask;
    QImage m_frame;
    QUrl m_url;
    double m_stillTime;
    int m_restartsLeft = restartsAfterBreaks;
    int m_retriesLeft = 0;
    // Whether the position moved past the file's start since the last start again.
    bool m_movedSinceRestart = false;
    double m_alpha = 0;
    bool m_isStopped = false;
    // A seek asked for before the file was read waits for it.
    bool m_seeksWhenLoaded = false;
};

} // namespace vosk
