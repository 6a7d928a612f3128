/*
 * Grabs a window's pixels once and answers questions about them in the coordinates of its widgets.
 * The grab settles pending events and one frame first; later queries read the stored image but map
 * positions through the live window. That window is not owned, so it has to outlive any query that
 * maps a widget.
 */
#include "ScreenHarness/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace vosk::screens {

Screenshot::Screenshot(QImage image, const QWidget* window)
    : m_image(std::move(image))
    , m_window(window)
{
}

Screenshot Screenshot::of(const QWidget* widget)
{
    QWidget* window = widget->window();
    // Posted events go first because handling them can move widgets or ask for repaints, which the
    // frame sent below then draws.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // What those events moved or changed is drawn in the window's next frame,
    // which Qt times a few milliseconds on: drawn now, the pixels read match
    // the widgets' places. Only what is waiting to be drawn is drawn.
    QEvent frame(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &frame);
    QImage image = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return Screenshot(std::move(image), window);
}

QRect Screenshot::inImage(const QWidget* widget, const QRect& area) const
{
    // The offset is the widget's place now, not at the grab, so a widget moved since then reads
    // other pixels. A widget at (10, 20) turns area (0, 0, 5, 5) into (10, 20, 5, 5), cut to the
    // image.
    const QPoint origin = widget->mapTo(m_window, QPoint(0, 0));
    return area.translated(origin).intersected(m_image.rect());
}

QColor Screenshot::pixel(const QWidget* widget, QPoint at) const
{
    const QPoint place = widget->mapTo(m_window, at);
    // Outside the image the result is an invalid colour, whose channels read 0, so isNear() would
    // take it for black.
    return m_image.rect().contains(place) ? m_image.pixelColor(place) : QColor();
}

int Screenshot::count(const QWidget* widget, const QRect& area, const std::function<bool(QColor)>& test) const
{
    const QRect region = inImage(widget, area);
    int passing = 0;
    // QRect's bottom and right are inclusive, hence <=; an area wholly outside the image leaves an
    // empty region and counts 0.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            passing += test(m_image.pixelColor(x, y)) ? 1 : 0;
    }
    return passing;
}

int Screenshot::countNear(const QWidget* widget, const QRect& area, QColor colour, int tolerance) const
{
    return count(widget, area, [&](QColor pixel) { return isNear(pixel, colour, tolerance); });
}

bool Screenshot::isNear(QColor pixel, QColor colour, int tolerance)
{
    // The limit is inclusive and applies to each channel alone: with 24, red 200 matches 224 but
    // not 225.
    return std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
        && std::abs(pixel.blue() - colour.blue()) <= tolerance;
}

QString Screenshot::save(const QString& name) const
{
    const QString folder = qEnvironmentVariableIsEmpty(folderVariable) ? QDir::tempPath() : qEnvironmentVariable(folderVariable);
    const QString path = QDir(folder).filePath(QStringLiteral("tarnwick-screen-") + name + QStringLiteral(".png"));
    m_image.save(path);
    return path;
}

} // namespace vosk::screens
