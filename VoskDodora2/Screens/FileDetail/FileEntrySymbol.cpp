/*
 * Draws a named picture centred in a square widget of fixed size, in a colour chosen by tone. The
 * colour is worked out again at each paint, so a repaint picks up the palette of that moment.
 */
#include "Screens/FileDetail/FileEntrySymbol.h"

#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/NoltTint.h"
#include "Views/Symbols/RepoTypeImage.h"
#include "Views/Symbols/StandardColor.h"

#include <QPainter>

namespace vosk {

FileEntrySymbol::FileEntrySymbol(QString image, Tone tone, int frameSide, int imageSide, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_tone(tone)
    , m_frameSide(frameSide)
    , m_imageSide(imageSide)
{
    setFixedSize(frameSide, frameSide);
    // The entry's name already says what the picture shows.
    hideFromAccessibility(this);
}

QColor FileEntrySymbol::color() const
{
    switch (m_tone) {
    case Tone::primary:
        return palette().color(QPalette::WindowText);
    case Tone::secondary:
        return standardColor(StandardColor::secondary, palette());
    case Tone::tertiary:
        return HierarchicalColor::tertiary(palette());
    case Tone::tint:
        return NoltTint::shared().tintColor(palette());
    }
    // An invalid colour, for a value outside the enumerators above.
    return {};
}

QSize FileEntrySymbol::sizeHint() const
{
    return {m_frameSide, m_frameSide};
}

void FileEntrySymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Integer division puts an odd spare pixel at the right and bottom: a frame of 10 with an
    // image of 7 starts at 1 and leaves 2 after it.
    const QRect square((m_frameSide - m_imageSide) / 2, (m_frameSide - m_imageSide) / 2, m_imageSide, m_imageSide);
    RepoTypeImage::icon(m_image, color()).paint(&painter, square);
}

} // namespace vosk
