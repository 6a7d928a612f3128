#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace vosk::screens {

// A window's pixels as the X server shows them, read where a fault would
// show. Places are given in a widget's own coordinates.
class Screenshot {
public:
    // The window of the widget, once the events that paint it have run.
    static Screenshot of(const QWidget* widget);

    const QImage& image() const { return m_image; }
    QColor pixel(const QWidget* widget, QPoint at) const;
    // How many pixels of the area (of the widget) pass the test.
    int count(const QWidget* widget, const QRect& area, const std::function<bool(QColor)>& test) const;
    // Pixels within the tolerance of the colour, in every channel.
    int countNear(const QWidget* widget, const QRect& area, QColor colour, int tolerance = 24) const;
    // Written beside the test run for a person to look at when a check fails:
    // in the folder the variable names (a fixture's process is given its
    // run's temporary folder there), else in the temporary folder.
    static constexpr char folderVariable[] = "TARNWICK_SCREENSHOTS_FOLDER";
    QString save(const QString& name) const;

    static bool isNear(QColor pixel, QColor colour, int tolerance = 24);

private:
    Screenshot(QImage image, const QWidget* window);
    QRect inImage(const QWidget* widget, const QRect& area) const;

    QImage m_image;
    const QWidget* m_window;
};

} // namespace vosk::screens
