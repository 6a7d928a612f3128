/*
 * Sets up a flat text button, which setBorderedOnDark turns into a filled one through a style
 * sheet; nothing here turns it back.
 */
#include "Screens/Camera/CaptureSheetButton.h"

#include "Views/Style/TextStyles.h"

namespace vosk {

CaptureSheetButton::CaptureSheetButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    QFont font = TextStyles::monospacedFont(TextStyle::Body);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

void CaptureSheetButton::setBorderedOnDark()
{
    setFlat(false);
    // White at alpha 38 of 255 is about 15 percent, and 70, while pressed, about 27.
    setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(255, 255, 255, 38);"
                                 " border: none; border-radius: 8px; padding: 6px 14px; }"
                                 "QPushButton:pressed { background: rgba(255, 255, 255, 70); }"));
}

} // namespace vosk
