/*
 * Swaps one stacked widget between a notice and a player page. The constructor puts up a notice;
 * the first show event opens the file through ProjectFileHandle and either replaces the notice
 * with the reason for a refusal or builds the surface, player, audio output and controls. The
 * player reads through the handle kept in m_file, so that handle must outlive it. A refused file
 * leaves m_player null, so the next show event tries again.
 */
#include "Screens/FileDetail/ProjectFileMediaPreviewView.h"

#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Media/MediaPlaybackControls.h"
#include "Views/Media/MediaPlayerSurface.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Foundation/Paths.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoSink>

namespace vosk {

namespace {

// opened falls through to the refusal text, but makePlayer does not pass it: an opened file that
// is no regular file is reported as unreadable.
QString unavailableDescription(ProjectFileHandle::Outcome outcome)
{
    switch (outcome) {
    case ProjectFileHandle::Outcome::missing:
        return QObject::tr("This file is no longer available. It may have been moved or deleted.");
    case ProjectFileHandle::Outcome::unreadable:
        return QObject::tr("This file can't be opened.");
    case ProjectFileHandle::Outcome::outsideRoot:
    case ProjectFileHandle::Outcome::opened:
        break;
    }
    return QObject::tr("Refusing to read a file outside the project directory.");
}

} // namespace

ProjectFileMediaPreviewView::ProjectFileMediaPreviewView(QString rootURL, QString fileURL, bool isAudioOnly,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_rootURL(std::move(rootURL))
    , m_fileURL(std::move(fileURL))
    , m_isAudioOnly(isAudioOnly)
    , m_pages(new QStackedWidget(this))
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    showUnavailable(ProjectFileHandle::Outcome::outsideRoot);
    NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(m_fileURL));
}

// The player goes first: it draws into the surface and reads the file
// through the handle.
ProjectFileMediaPreviewView::~ProjectFileMediaPreviewView()
{
    // The player is a child of the page, so without this line the base class would delete it after
    // the member m_file is already gone. Deleting null is harmless when no player was made.
    delete m_player;
}

void ProjectFileMediaPreviewView::showUnavailable(ProjectFileHandle::Outcome outcome)
{
    // The old notice goes before the new one is made, so the stack holds at most one.
    if (m_unavailable) {
        m_pages->removeWidget(m_unavailable);
        delete m_unavailable;
    }
    m_unavailable = new ContentUnavailableView(tr("Could Not Read File"), QStringLiteral("exclamationmark.triangle"),
                                               unavailableDescription(outcome), m_pages);
    m_pages->addWidget(m_unavailable);
    m_pages->setCurrentWidget(m_unavailable);
}

void ProjectFileMediaPreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_player)
        makePlayer();
}

void ProjectFileMediaPreviewView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // There is no player to pause when the file was refused.
    if (m_player)
        m_player->pause();
}

void ProjectFileMediaPreviewView::makePlayer()
{
    ProjectFileHandle file = ProjectFileHandle::open(m_rootURL, m_fileURL);
    // A pipe or a device in the file's place would stall the player.
    if (file.outcome() == ProjectFileHandle::Outcome::opened && !file.isRegularFile()) {
        showUnavailable(ProjectFileHandle::Outcome::unreadable);
        return;
    }
    if (file.outcome() != ProjectFileHandle::Outcome::opened) {
        showUnavailable(file.outcome());
        return;
    }
    m_file = std::move(file);

    auto* playerPage = new QWidget(m_pages);
    m_surface = new MediaPlayerSurface(playerPage);
    if (m_isAudioOnly) {
        m_surface->setAspectRatio(QSizeF(16, 9));
        QColor halfWhite(Qt::white);
        halfWhite.setAlphaF(0.5);
        m_surface->setOverlay(
            SystemSymbols::icon(QStringLiteral("waveform"), halfWhite).pixmap(waveformSide, waveformSide));
    }
    m_player = new QMediaPlayer(this);
    m_audioOutput = new QAudioOutput(this);
    m_player->setAudioOutput(m_audioOutput);
    m_player->setVideoOutput(m_surface->videoSink());
    m_controls = new MediaPlaybackControls(m_player, playerPage);
    auto* layout = new QVBoxLayout(playerPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the spare height to the surface; the controls keep their own.
    layout->addWidget(m_surface, 1);
    layout->addWidget(m_controls);
    m_pages->addWidget(playerPage);
    m_pages->setCurrentWidget(playerPage);
    // Set last, when both outputs are attached and the page is in place. The path comes from the
    // handle opened above, not from m_fileURL.
    m_player->setSource(QUrl::fromLocalFile(m_file->descriptorPath()));
}

} // namespace vosk
