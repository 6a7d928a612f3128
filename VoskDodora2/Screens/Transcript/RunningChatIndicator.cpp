/*
 * Wraps a loading view in a widget without margins and restarts its playback whenever it is shown.
 * The view and the restart use the same ticker, so both follow one clock, and a caller may pass
 * its own ticker, which must outlive the widget.
 */
#include "Screens/Transcript/RunningChatIndicator.h"

#include "Views/Animation/FrameTicker.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"

#include <QHBoxLayout>

namespace vosk {

RunningChatIndicator::RunningChatIndicator(QWidget* parent) : RunningChatIndicator(FrameTicker::shared(), parent) { }

RunningChatIndicator::RunningChatIndicator(FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_ticker(ticker), m_playback(new AgentLoadingPlayback(this))
{
    // Clicks pass through to whatever lies beneath the indicator.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AgentLoadingView(m_playback, std::nullopt, bottleHeight, ticker, this));
}

void RunningChatIndicator::showEvent(QShowEvent* event)
{
    m_playback->start(m_ticker.now());
    QWidget::showEvent(event);
}

} // namespace vosk
