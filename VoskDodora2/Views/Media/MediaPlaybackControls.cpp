/*
 * Connects a button and a slider to a QMediaPlayer in both directions. Input goes straight to the
 * player, while icon, range and handle follow the player's own signals, so they also reflect
 * changes made elsewhere.
 */
#include "Views/Media/MediaPlaybackControls.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QSlider>
#include <QToolButton>

namespace vosk {

MediaPlaybackControls::MediaPlaybackControls(QMediaPlayer* player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
    , m_playButton(new QToolButton(this))
    , m_position(new QSlider(Qt::Horizontal, this))
{
    m_playButton->setAutoRaise(true);
    // The slider cannot move until a duration arrives; its values are milliseconds, so a 90 second
    // file gives 0 to 90000.
    m_position->setRange(0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(m_playButton);
    layout->addWidget(m_position, 1);

    connect(m_playButton, &QToolButton::clicked, this, &MediaPlaybackControls::playTapped);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MediaPlaybackControls::showPlaybackState);
    connect(m_player, &QMediaPlayer::durationChanged, this,
            [this](qint64 duration) { m_position->setRange(0, static_cast<int>(duration)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // While the person holds the handle, playback must not pull it away.
        if (!m_position->isSliderDown())
            m_position->setValue(static_cast<int>(position));
    });
    // sliderMoved comes from dragging and not from setValue, so position updates do not loop back
    // as seeks.
    connect(m_position, &QSlider::sliderMoved, this, [this](int position) { m_player->setPosition(position); });
    // No signal announces the state the player already has.
    showPlaybackState();
}

void MediaPlaybackControls::playTapped()
{
    // Stopped and paused both lead to play().
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
    else
        m_player->play();
}

void MediaPlaybackControls::showPlaybackState()
{
    const bool isPlaying = m_player->playbackState() == QMediaPlayer::PlayingState;
    m_playButton->setIcon(SystemSymbols::icon(isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_playButton->setToolTip(isPlaying ? tr("Pause") : tr("Play"));
    m_playButton->setAccessibleName(m_playButton->toolTip());
}

} // namespace vosk
