#pragma once

#include "Screens/SteerFlight/FlightOverlay.h"

#include <QColor>
#include <QString>

namespace vosk {

// The copy of a steering message's text that flies from the composer to its
// bubble: plain text wrapped at words over as many lines as it needs,
// centred vertically and cut off at its frame.
class FlightLabel final : public FlightOverlay {
    Q_OBJECT

public:
    explicit FlightLabel(QWidget* window);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_textColor;
};

} // namespace vosk
