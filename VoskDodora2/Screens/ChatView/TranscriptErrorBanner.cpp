/*
 * Shows an error sentence beside a warning sign on a glass shape; the layout places the two
 * labels, applyColors colours them at construction and again when the palette or font changes, and
 * paintEvent draws only the background, which Qt paints before the child labels.
 */
#include "Screens/ChatView/TranscriptErrorBanner.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vosk {

TranscriptErrorBanner::TranscriptErrorBanner(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_message(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    layout->setSpacing(spacing);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(TextStyles::font(TextStyle::Subheadline));
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the message all the width the sign leaves, and the text wraps within
    // it.
    layout->addWidget(m_message, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Comes after the message's font is set, because the sign's size is measured from that font.
    applyColors();
}

void TranscriptErrorBanner::setMessage(const QString& message)
{
    m_message->setText(message);
}

QString TranscriptErrorBanner::message() const
{
    return m_message->text();
}

void TranscriptErrorBanner::applyColors()
{
    const QColor red = standardColor(StandardColor::red, palette());
    const int side = QFontMetrics(m_message->font()).height();
    // A pixmap keeps the colour and size it was rendered with, so it has to be made anew on each
    // change; the device pixel ratio keeps it sharp on scaled screens.
    m_symbol->setPixmap(SystemSymbols::icon(QStringLiteral("exclamationmark.triangle.fill"), red)
                            .pixmap(QSize(side, side), devicePixelRatioF()));
    QPalette colors = m_message->palette();
    colors.setColor(QPalette::WindowText, red);
    // The palette goes to the label and not to the banner, so this does not bring the banner
    // another PaletteChange and call applyColors again.
    m_message->setPalette(colors);
}

void TranscriptErrorBanner::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyColors();
    QWidget::changeEvent(event);
}

void TranscriptErrorBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = ContinuousRoundedRect::path(QRectF(rect()), cornerRadius);
    GlassPanel::paint(painter, shape, colorSchemeOf(palette()));
    QColor tint = standardColor(StandardColor::red, palette());
    tint.setAlphaF(tintOpacity);
    // The tint fills the same path over the glass, so it ends at the same rounded corners and lets
    // the glass show through.
    painter.fillPath(shape, tint);
}

} // namespace vosk
