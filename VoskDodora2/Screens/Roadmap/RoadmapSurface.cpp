/*
 * Builds a widget whose look comes entirely from the caller's paint function, as a button or a
 * plain widget depending on whether there is an action.
 */
#include "Screens/Roadmap/RoadmapSurface.h"

#include <QAbstractButton>
#include <QPainter>

namespace vosk::RoadmapSurface {
namespace {

class Face final : public QWidget {
public:
    Face(Painter paint, QWidget* parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, *this, false);
    }

private:
    Painter m_paint;
};

class Button final : public QAbstractButton {
public:
    // make builds this only with a non-empty action, which the clicked handler below calls without
    // checking.
    Button(Shape shape, Painter paint, std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent)
        , m_shape(std::move(shape))
        , m_paint(std::move(paint))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, *this, isDown());
    }

    // The shape is computed from the current rect at each hit test, so the clickable area follows
    // a resize.
    bool hitButton(const QPoint& position) const override { return m_shape(QRectF(rect())).contains(QPointF(position)); }

private:
    Shape m_shape;
    Painter m_paint;
};

} // namespace

// Without an action the shape is dropped, since only hit testing uses it.
QWidget* make(Shape shape, Painter paint, std::function<void()> onTap, QWidget* parent)
{
    if (onTap)
        return new Button(std::move(shape), std::move(paint), std::move(onTap), parent);
    return new Face(std::move(paint), parent);
}

// Tests for the public base class, as Button is local to this file; null gives false.
bool isButton(const QWidget* surface)
{
    return qobject_cast<const QAbstractButton*>(surface) != nullptr;
}

} // namespace vosk::RoadmapSurface
