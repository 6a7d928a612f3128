#pragma once

class QBoxLayout;
class QWidget;

// The frame every row, button and banner of the Integrations tab shares: a
// translucent rounded rectangle, its content 12 apart and padded 12 by 10.
namespace vosk::IntegrationsTabRowFrame {

inline constexpr int cornerRadius = 18;
inline constexpr int spacing = 12;
inline constexpr int paddingX = 12;
inline constexpr int paddingY = 10;

void applyPadding(QBoxLayout* layout);
// Paints the frame over the widget's whole rectangle.
void paint(QWidget& widget, bool isPressed);

} // namespace vosk::IntegrationsTabRowFrame
