/*
 * Paints the percentage with its explanation and reports the row's place in the window to the
 * note. A new balance, the note's shown state and a timer at the turn of the minute all lead to
 * refresh, which recomputes the texts, starts a cross-fade if the explanation differs and
 * schedules the next minute. Move, resize, show and hide events pass the frame on, which
 * HomeAllowanceButton follows for its tap area.
 */
#include "Screens/HomeGreeting/HomeAllowanceRow.h"

#include "Screens/HomeGreeting/HomeAllowanceLine.h"
#include "Screens/HomeGreeting/HomeAllowanceNote.h"
#include "Views/Animation/Motion.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace vosk {
namespace {

constexpr double transitionSpringResponse = 0.5;
constexpr double transitionSpringDamping = 0.85;
// Long enough for the spring to settle.
constexpr int transitionMilliseconds = 900;
constexpr double secondaryAlpha = 0.6;
constexpr double footnoteShare = 0.85;

} // namespace

HomeAllowanceRow::HomeAllowanceRow(HomeAllowanceNote& note, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , m_note(note)
    , m_now(std::move(now))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The values from 0 to 1 are not read; their changes only trigger repaints, and paintEvent
    // feeds the elapsed time to the spring.
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setDuration(transitionMilliseconds);
    connect(&m_transition, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_transition, &QAbstractAnimation::finished, this, [this] {
        m_leavingExplanation.reset();
        update();
    });
    // Single shot, because the wait to the next minute differs each time; refresh arms it again.
    m_minuteRefresh.setSingleShot(true);
    connect(&m_minuteRefresh, &QTimer::timeout, this, &HomeAllowanceRow::refresh);
    connect(&m_note, &HomeAllowanceNote::shownChanged, this, &HomeAllowanceRow::refresh);
}

QFont HomeAllowanceRow::rowFont() const
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * footnoteShare);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString HomeAllowanceRow::percentText() const
{
    return m_percent ? HomeAllowanceLine::percentText(*m_percent) : QString();
}

void HomeAllowanceRow::setBalance(const std::optional<SipsBalance>& balance)
{
    m_balance = balance;
    refresh();
}

void HomeAllowanceRow::refresh()
{
    m_percent = m_balance ? m_balance->percentLeft() : std::nullopt;
    std::optional<QString> explanation;
    if (m_percent)
        explanation = HomeAllowanceLine::explanation(*m_balance, m_note.isShown(), m_now());
    // A missing and an empty explanation look the same on screen, so going from one to the other
    // starts no fade.
    if (explanation.value_or(QString()) != m_explanation.value_or(QString())) {
        // Kept before m_explanation is overwritten, so that the old text can still be painted
        // while it fades.
        m_leavingExplanation = m_explanation;
        // start() does nothing on a running animation, so it is stopped first. Stopping short of
        // the end emits no finished(), so the text just kept is not cleared.
        m_transition.stop();
        m_transition.start();
    }
    m_explanation = explanation;
    setVisible(m_percent.has_value());
    scheduleMinuteRefresh();
    // The row does not resize itself; it only tells listeners that its size no longer matches its
    // texts.
    if (size() != sizeHint())
        emit naturalSizeChanged();
    update();
}

void HomeAllowanceRow::scheduleMinuteRefresh()
{
    // Only a countdown goes stale with the minute; an empty text has no refill to count to, and
    // the note's text holds no remaining time.
    const bool countingDown = m_explanation && !m_note.isShown() && !m_explanation->isEmpty();
    if (!countingDown) {
        m_minuteRefresh.stop();
        return;
    }
    m_minuteRefresh.start(HomeAllowanceLine::untilNextMinute(m_now()));
}

QSize HomeAllowanceRow::sizeHint() const
{
    const QFontMetrics metrics(rowFont());
    int width = metrics.horizontalAdvance(percentText());
    if (m_explanation && !m_explanation->isEmpty())
        width += itemSpacing + metrics.horizontalAdvance(*m_explanation);
    return {width + 1, metrics.height()};
}

void HomeAllowanceRow::reportFrame()
{
    if (!isVisible() || !window()) {
        m_note.setFrame(QRectF());
        return;
    }
    // Given in window coordinates, from which HomeAllowanceButton maps it into its own.
    m_note.setFrame(QRectF(mapTo(window(), QPoint(0, 0)), QSizeF(size())));
}

void HomeAllowanceRow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    reportFrame();
}

void HomeAllowanceRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportFrame();
}

void HomeAllowanceRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reportFrame();
}

void HomeAllowanceRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The empty frame makes HomeAllowanceButton hide, so a hidden line takes no taps.
    m_note.setFrame(QRectF());
}

void HomeAllowanceRow::paintExplanation(QPainter& painter, const QString& text, double x, double presence) const
{
    painter.setOpacity(presence);
    // The text slides in from the left as it appears: at a presence of 0.5 it stands half of
    // explanationShift short of x. The y given to drawText is the baseline, hence the ascent.
    painter.drawText(QPointF(x - explanationShift * (1 - presence), QFontMetrics(rowFont()).ascent()), text);
}

void HomeAllowanceRow::paintEvent(QPaintEvent*)
{
    if (!m_percent)
        return;
    QPainter painter(this);
    painter.setFont(rowFont());
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(float(secondaryAlpha));
    painter.setPen(color);
    const QFontMetrics metrics(rowFont());
    painter.drawText(QPointF(0, metrics.ascent()), percentText());
    const double explanationX = metrics.horizontalAdvance(percentText()) + itemSpacing;
    // Outside a run the progress counts as 1, so the explanation stands in place at full opacity.
    const double settled =
        m_transition.state() == QAbstractAnimation::Running
            ? Motion::springProgress(m_transition.currentTime() / 1000.0, transitionSpringResponse, transitionSpringDamping)
            : 1.0;
    // With damping below 1 the spring can overshoot: a progress of 1.006 would give the leaving
    // text an opacity of -0.006, so both presences are clamped.
    if (m_leavingExplanation && !m_leavingExplanation->isEmpty())
        paintExplanation(painter, *m_leavingExplanation, explanationX, std::clamp(1 - settled, 0.0, 1.0));
    if (m_explanation && !m_explanation->isEmpty())
        paintExplanation(painter, *m_explanation, explanationX, std::clamp(settled, 0.0, 1.0));
}

} // namespace vosk
