#include "Screens/Feedback/RevealPart.h"

#include "Views/Animation/TimedSpring.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

// The spring of response 0.55 s and damping 0.86 comes to rest in about 0.7 s.
constexpr std::chrono::milliseconds springDuration(700);
constexpr double springDamping = 0.86;

} // namespace

// Draws the part faded, lowered and blurred by how far it is from its
// place. One effect does all three: Qt cannot nest a widget's effects.
class RevealEffect final : public QGraphicsEffect {
public:
    explicit RevealEffect(QObject* parent)
        : QGraphicsEffect(parent)
    {
    }

    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override
    {
        return rect.adjusted(0, 0, 0, RevealPart::hiddenOffset);
    }

protected:
    void draw(QPainter* painter) override
    {
        const double shown = std::clamp(m_progress, 0.0, 1.0);
        if (shown >= 1) {
            drawSource(painter);
            return;
        }
        if (shown <= 0)
            return;
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset);
        const QPixmap blurred = blurredBy(source, (1 - shown) * RevealPart::hiddenBlurRadius);
        painter->save();
        painter->setOpacity(painter->opacity() * shown);
        painter->translate(0, (1 - m_progress) * RevealPart::hiddenOffset);
        painter->drawPixmap(offset, blurred);
        painter->restore();
    }

private:
    // A cheap blur: shrinking the picture and smoothing it back up spreads
    // each pixel over about the radius.
    static QPixmap blurredBy(const QPixmap& source, double radius)
    {
        if (radius < 0.5 || source.isNull())
            return source;
        const QSize small = (QSizeF(source.size()) / (1 + radius)).toSize().expandedTo(QSize(1, 1));
        QPixmap blurred = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        blurred.setDevicePixelRatio(source.devicePixelRatio());
        return blurred;
    }

    double m_progress = 0;
};

RevealPart::RevealPart(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_effect(new RevealEffect(this))
{
    setGraphicsEffect(m_effect);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setProgress(0);
}

void RevealPart::reveal()
{
    if (m_isRevealed)
        return;
    m_isRevealed = true;
    auto* spring = new TimedSpring(springDuration, springDamping, this);
    spring->setStartValue(0.0);
    spring->setEndValue(1.0);
    connect(spring, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toDouble()); });
    spring->start(QAbstractAnimation::DeleteWhenStopped);
}

void RevealPart::setProgress(double progress)
{
    m_progress = progress;
    m_effect->setProgress(progress);
}

} // namespace vosk
