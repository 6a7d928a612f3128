#include "Screens/Roadmap/MarqueeText.h"

#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QFontMetricsF>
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
    const double travel = (textWidth + MarqueeText::gap) / MarqueeText::pointsPerSecond;
    return std::fmod(elapsedSeconds, travel + MarqueeText::restSeconds);
}

// The line with its soft edges: the leading one only while it moves.
void fadeEdges(QImage& image, double offset, double width)
{
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient band(0, 0, width, 0);
    const double leading = offset > 0 ? MarqueeText::fadeWidth / width : 0;
    band.setColorAt(0, offset > 0 ? Qt::transparent : Qt::black);
    band.setColorAt(std::min(leading, 0.5), Qt::black);
    band.setColorAt(std::max(0.5, 1 - MarqueeText::fadeWidth / width), Qt::black);
    band.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), band);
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
    m_layout = layOutLine();
    m_frames = ticker.subscribe(this, [this](Date date) { onFrame(date); });
    restart();
}

MarqueeText::~MarqueeText() = default;

bool MarqueeText::isScrolling(double textWidth, double containerWidth)
{
    return textWidth > containerWidth + tolerance && containerWidth > 0;
}

double MarqueeText::offset(double elapsedSeconds, double textWidth)
{
    const double distance = textWidth + gap;
    const double phase = phaseOf(elapsedSeconds, textWidth);
    if (phase <= restSeconds)
        return 0;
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
    return hint ? text + separator(text) + QLatin1Char(' ') + *hint : text;
}

void MarqueeText::setText(QString text)
{
    m_text = std::move(text);
    m_layout = layOutLine();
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

std::unique_ptr<QTextLayout> MarqueeText::layOutLine() const
{
    const QString shown = line(m_text, m_hint);
    auto layout = std::make_unique<QTextLayout>(shown, m_font);
    if (m_hint) {
        QFont hintFont = TextStyles::font(TextStyle::Subheadline);
        hintFont.setWeight(QFont::Normal);
        QTextLayout::FormatRange hint;
        hint.start = int(shown.size() - m_hint->size() - 1);
        hint.length = int(m_hint->size() + 1);
        hint.format.setFont(hintFont);
        hint.format.setForeground(standardColor(StandardColor::secondary, palette()));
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
    return {0, lineHeight()};
}

void MarqueeText::paintEvent(QPaintEvent*)
{
    const double lineY = (height() - m_layout->lineAt(0).height()) / 2;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    if (!isScrolling()) {
        m_layout->draw(&painter, QPointF(0, lineY));
        return;
    }
    const double shift = currentOffset();
    QImage strip(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(devicePixelRatio());
    strip.fill(Qt::transparent);
    {
        QPainter stripPainter(&strip);
        stripPainter.setPen(palette().color(QPalette::WindowText));
        m_layout->draw(&stripPainter, QPointF(-shift, lineY));
        m_layout->draw(&stripPainter, QPointF(-shift + textWidth() + gap, lineY));
    }
    fadeEdges(strip, shift, width());
    painter.drawImage(0, 0, strip);
}

void MarqueeText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isScrolling() != m_wasScrolling)
        restart();
}

void MarqueeText::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restart();
}

void MarqueeText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_layout = layOutLine();
}

} // namespace vosk
