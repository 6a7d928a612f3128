#pragma once

#include "Core/ProjectFiles/ProjectFileHandle.h"

#include <QWidget>

#include <optional>

class QAudioOutput;
class QMediaPlayer;
class QStackedWidget;

namespace vosk {

class ContentUnavailableView;
class MediaPlaybackControls;
class MediaPlayerSurface;

// The page of an audio or a video file of a project: a player with its
// controls, shown as a 16:9 area with a waveform symbol for audio, and the
// picture filling the page for video. The player is made the first time the
// page comes on screen, and only for a file that lies inside the root; it
// plays what was checked, through the opened file itself. Until then the
// page says why it shows nothing. Playback starts only when the person
// starts it, and pauses whenever the page goes out of sight; it does not
// resume by itself. The file detail view makes one for a file of these
// kinds. GUI thread only.
class ProjectFileMediaPreviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int waveformSide = 44;

    ProjectFileMediaPreviewView(QString rootURL, QString fileURL, bool isAudioOnly, QWidget* parent = nullptr);
    ~ProjectFileMediaPreviewView() override;

    const QString& rootURL() const { return m_rootURL; }
    const QString& fileURL() const { return m_fileURL; }
    bool isAudioOnly() const { return m_isAudioOnly; }

    // Null until the page made its player.
    QMediaPlayer* player() const { return m_player; }
    MediaPlayerSurface* surface() const { return m_surface; }
    MediaPlaybackControls* controls() const { return m_controls; }
    ContentUnavailableView* unavailableView() const { return m_unavailable; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void makePlayer();
    void showUnavailable(ProjectFileHandle::Outcome outcome);

    QString m_rootURL;
    QString m_fileURL;
    bool m_isAudioOnly;
    QStackedWidget* m_pages;
    ContentUnavailableView* m_unavailable = nullptr;
    // Kept open while the player reads through it.
    std::optional<ProjectFileHandle> m_file;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audioOutput = nullptr;
    MediaPlayerSurface* m_surface = nullptr;
    MediaPlaybackControls* m_controls = nullptr;
};

} // namespace vosk
