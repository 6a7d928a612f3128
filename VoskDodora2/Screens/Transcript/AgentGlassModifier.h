#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Foundation/Date.h"

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vosk {

// Sets a widget on the app's glass in a shape and, while the widget's work
// is active, sweeps the shine in the accent colour of the chosen flavour
// across it, under the widget's own drawing; with reduced motion the active
// state is a glass tinted with the accent instead. It draws behind the
// widget and takes no input, so clicks reach the widget. Lives as long as
// the widget.
class AgentGlassModifier final : public QObject {
    Q_OBJECT

public:
    using Shape = std::function<QPainterPath(const QRectF&)>;

    static constexpr double reducedMotionTintOpacity = 0.18;

    AgentGlassModifier(QWidget* content, Shape shape);
    AgentGlassModifier(QWidget* content, Shape shape, FrameTicker& ticker);

    bool isActive() const { return m_isActive; }
    void setActive(bool active);

    // The flavour's accent for the widget's scheme, or the desktop's accent.
    QColor accentColor() const;
    // Whether the band sweeps now.
    bool showsShine() const;
    // The tint laid over the glass; none unless active under reduced motion.
    std::optional<QColor> glassTint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reconsider();
    void paintBackground();

    QPointer<QWidget> m_content;
    Shape m_shape;
    bool m_isActive = false;
    duzudevi::Date m_date;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
