/*
 * Chooses a symbol and tint for a run and paints it centred in a fixed square. The static look()
 * turns the run's state into a Look without touching a widget; setLook() keeps one and asks for
 * the repaint that reads it.
 */
#include "Screens/Transcript/AgentRunIcon.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

namespace vosk {

AgentRunIcon::Look AgentRunIcon::look(
    const std::optional<QString>& agentSymbol, bool isRunning, AgentRunStoredState stored)
{
    // The stored state counts only once the run has stopped, so a failure left from earlier cannot
    // mark a live run.
    if (!isRunning && (stored == AgentRunStoredState::failed || stored == AgentRunStoredState::ended))
        return {QStringLiteral("exclamationmark.circle"), true};
    if (!isRunning && stored == AgentRunStoredState::paused)
        return {QStringLiteral("pause.circle"), false};
    return {agentSymbol.value_or(QStringLiteral("circle.dotted")), false};
}

AgentRunIcon::AgentRunIcon(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AgentRunIcon::setLook(const Look& look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

void AgentRunIcon::paintEvent(QPaintEvent*)
{
    // The body style's glyph height, centred in the 22-point frame.
    QFont font = TextStyles::font(TextStyle::Body);
    font.setWeight(QFont::Medium);
    // Capped at the widget's side, so a large font cannot push the glyph outside. A height of 17
    // gives an offset of (22 - 17) / 2 = 2.
    const int glyph = std::min(side, QFontMetrics(font).height());
    const QRect target((side - glyph) / 2, (side - glyph) / 2, glyph, glyph);
    const QColor color = standardColor(m_look.isRed ? StandardColor::red : StandardColor::secondary, palette());
    QPainter painter(this);
    SystemSymbols::icon(m_look.symbolName, color).paint(&painter, target);
}

} // namespace vosk
