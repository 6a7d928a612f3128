/*
 * Draws one line of text, with an optional hint after it, that runs round in a loop when it is too
 * wide for the widget and stands still otherwise. layOut shapes the line, restart sets the start
 * of the cycle and pauses or wakes the frame subscription, onFrame stores the frame's date, and
 * paintEvent derives the shift from that date and the start. layOut has to run before restart,
 * because the width that decides on scrolling comes from the layout.
 */
#include "Screens/Roadmap/MarqueeText.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

using duzudevi::Date;

namespace vosk {
namespace {

bool endsInPunctuation(const QString& text)
{
    static const QString marks = QStringLiteral(".!?\u3002\uFF01\uFF1F");
    return !text.isEmpty() && marks.contains(text.back());
}

// The phase of the cycle, counted from the start of its rest.
double phaseOf(double elapsedSeconds, double textWidth)
{
    // One cycle is the rest plus the time to travel the text and the gap. Were the gap 40, the
    // speed 30 and the rest 3, a text 260 wide would travel for 10 seconds, so 14.5 seconds in the
    // phase would be 1.5.
    const double travel = (textWidth + MarqueeText::gap) / MarqueeText::pointsPerSecond;
    return std::fmod(elapsedSeconds, travel + MarqueeText::restSeconds);
}

// A colour that fades to clear over the widget's edges; the leading edge
// fades only while the line moves.
QBrush fadedAtTheEdges(const QColor& color, double width, bool fadesLeadingEdge)
{
    QColor clear = color;
    clear.setAlpha(0);
    QLinearGradient band(0, 0, width, 0);
    const double edge = MarqueeText::fadeWidth / width;
    band.setColorAt(0, fadesLeadingEdge ? clear : color);
    // Both inner stops are held at the middle, so that in a widget narrower than two fades they
    // meet there instead of crossing.
    band.setColorAt(std::min(fadesLeadingEdge ? edge : 0, 0.5), color);
    band.setColorAt(std::max(0.5, 1 - edge), color);
    band.setColorAt(1, clear);
    return band;
}

void drawRuns(QPainter& painter, QPointF origin, const QList<QGlyphRun>& runs, const QBrush& brush)
{
    // The brush sits in the pen because glyph runs are drawn with the pen. The runs move by their
    // origin, not by a painter transform, so the gradient stays fixed to the widget's edges.
    painter.setPen(QPen(brush, 0));
    for (const QGlyphRun& run : runs)
        painter.drawGlyphRun(origin, run);
}

} // namespace

MarqueeText::MarqueeText(QString text, QFont font, std::optional<QString> hint, QWidget* parent)
    : MarqueeText(std::move(text), std::move(font), std::move(hint), FrameTicker::shared(), parent)
{
}

MarqueeText::MarqueeText(QString text, QFont font, std::optional<QString> hint, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent)
    , m_ticker(ticker)
    , m_text(std::move(text))
    , m_font(std::move(font))
    , m_hint(std::move(hint))
    , m_start(ticker.now())
    , m_date(m_start)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    layOut();
    // Subscribed before restart, which pauses and rests this subscription.
    m_frames = ticker.subscribe(this, [this](Date date) { onFrame(date); });
    restart();
}

MarqueeText::~MarqueeText() = default;

bool MarqueeText::isScrolling(double textWidth, double containerWidth)
{
    // An excess within the tolerance does not set the line moving, nor does a widget without
    // width.
    return textWidth > containerWidth + tolerance && containerWidth > 0;
}

double MarqueeText::offset(double elapsedSeconds, double textWidth)
{
    const double distance = textWidth + gap;
    const double phase = phaseOf(elapsedSeconds, textWidth);
    if (phase <= restSeconds)
        return 0;
    // Grows evenly from 0 at the end of the rest to the whole distance at the end of the cycle:
    // with a distance of 300 covered in 10 seconds, 5 seconds after the rest gives 150.
    return distance * (phase - restSeconds) / (distance / pointsPerSecond);
}

QString MarqueeText::separator(const QString& text)
{
    return endsInPunctuation(text) ? QString() : QStringLiteral(".");
}

QString MarqueeText::accessibilityLabel(const QString& text, const std::optional<QString>& hint)
{
    return hint ? text + QStringLiteral(". ") + *hint : text;
}

QString MarqueeText::line(const QString& text, const std::optional<QString>& hint)
{
    // "Done" with the hint "Tap" gives "Done. Tap", and "Done!" gives "Done! Tap".
    return hint ? text + separator(text) + QLatin1Char(' ') + *hint : text;
}

void MarqueeText::setText(QString text)
{
    m_text = std::move(text);
    layOut();
    restart();
}

double MarqueeText::textWidth() const
{
    return m_layout->lineAt(0).naturalTextWidth();
}

double MarqueeText::currentOffset() const
{
    return isScrolling() ? offset(m_date.secondsSince(m_start), textWidth()) : 0;
}

// The line is shaped once into glyph runs, which every frame draws as they are.
void MarqueeText::layOut()
{
    m_layout = layOutLine();
    // The extra one is the space before the hint; the separator stays with the text. "Done. Tap"
    // has 9 characters: 4 for the hint, 5 for the text.
    const int hintLength = m_hint ? int(m_hint->size() + 1) : 0;
    const int textLength = int(m_layout->text().size()) - hintLength;
    m_textRuns = m_layout->glyphRuns(0, textLength);
    m_hintRuns = hintLength > 0 ? m_layout->glyphRuns(textLength, hintLength) : QList<QGlyphRun>();
}

std::unique_ptr<QTextLayout> MarqueeText::layOutLine() const
{
    const QString shown = line(m_text, m_hint);
    auto layout = std::make_unique<QTextLayout>(shown, m_font);
    if (m_hint) {
        QFont hintFont = TextStyles::font(TextStyle::Subheadline);
        hintFont.setWeight(QFont::Normal);
        QTextLayout::FormatRange hint;
        // Must begin at the same space where layOut splits the runs, so that each run has one font
        // and one colour.
        hint.start = int(shown.size() - m_hint->size() - 1);
        hint.length = int(m_hint->size() + 1);
        hint.format.setFont(hintFont);
        layout->setFormats({hint});
    }
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

int MarqueeText::lineHeight() const
{
    return int(std::ceil(QFontMetricsF(TextStyles::font(TextStyle::Subheadline)).height()));
}

// A new series: the full rest at the leading edge, then frames.
void MarqueeText::restart()
{
    m_start = m_ticker.now();
    // Moved along with the start, so that the offset is 0 at once and not only from the next
    // frame.
    m_date = m_start;
    m_wasScrolling = isScrolling();
    m_frames.setPaused(!m_wasScrolling);
    m_frames.restUntil(m_start.addingSeconds(restSeconds));
    setAccessibleName(accessibilityLabel(m_text, m_hint));
    update();
}

void MarqueeText::onFrame(Date date)
{
    m_date = date;
    const double elapsed = date.secondsSince(m_start);
    // After each lap the phase falls back below the rest, so the pause returns without a restart.
    // With a rest of 3 seconds, a phase of 0.2 asks for the next frame 2.8 seconds later.
    const double phase = phaseOf(elapsed, textWidth());
    // While the line rests it needs no frames until the rest ends.
    if (phase < restSeconds)
        m_frames.restUntil(date.addingSeconds(restSeconds - phase));
    update();
}

QSize MarqueeText::sizeHint() const
{
    return {int(std::ceil(textWidth())), lineHeight()};
}

QSize MarqueeText::minimumSizeHint() const
{
    // A least width of 0 lets a layout make the widget narrower than its text, which is when it
    // scrolls.
    return {0, lineHeight()};
}

void MarqueeText::paintEvent(QPaintEvent*)
{
    const double lineY = (height() - m_layout->lineAt(0).height()) / 2;
    const QColor color = palette().color(QPalette::WindowText);
    const QColor hintColor = standardColor(StandardColor::secondary, palette());
    QPainter painter(this);
    if (!isScrolling()) {
        drawRuns(painter, QPointF(0, lineY), m_textRuns, color);
        drawRuns(painter, QPointF(0, lineY), m_hintRuns, hintColor);
        return;
    }
    // The edges fade in the colours themselves: no picture of the line is
    // made and masked at each frame.
    const double shift = currentOffset();
    const QBrush text = fadedAtTheEdges(color, width(), shift > 0);
    const QBrush hint = fadedAtTheEdges(hintColor, width(), shift > 0);
    painter.setClipRect(rect());
    // The second copy follows one gap behind the first. When the shift reaches text width plus
    // gap, that copy stands at 0, so the jump back to the start of the cycle is not seen.
    for (const double x : {-shift, -shift + textWidth() + gap}) {
        drawRuns(painter, QPointF(x, lineY), m_textRuns, text);
        drawRuns(painter, QPointF(x, lineY), m_hintRuns, hint);
    }
}

void MarqueeText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a change between fitting and scrolling starts anew; other resizes leave a moving line
    // where it is.
    if (isScrolling() != m_wasScrolling)
        restart();
}

void MarqueeText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restart();
}

} // namespace vosk
