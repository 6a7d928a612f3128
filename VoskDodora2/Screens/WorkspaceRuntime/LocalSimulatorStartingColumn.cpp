/*
 * Draws a device's rounded outline centred in the widget, with a busy bar in its middle.
 * deviceFrame works out the outline afresh from the widget's size and the family's aspect, and
 * both painting and placing the bar use it, so the two stay aligned. A resize moves the bar.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorStartingColumn.h"

#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

#include <algorithm>

namespace vosk {

namespace {

// Width over height of the device's screen, upright.
double aspectOf(SimulatorFamily family)
{
    return family == SimulatorFamily::iPad ? 0.75 : 9.0 / 19.5;
}

QString accessibleNameOf(SimulatorFamily family)
{
    return family == SimulatorFamily::iPad ? QStringLiteral("iPad simulator") : QStringLiteral("iPhone simulator");
}

constexpr double startingMargin = 24;

} // namespace

LocalSimulatorStartingColumn::LocalSimulatorStartingColumn(SimulatorFamily family, bool showsSpinner, QWidget* parent)
    : QWidget(parent)
    , m_family(family)
    , m_spinner(new QProgressBar(this))
{
    setAccessibleName(accessibleNameOf(family));
    // No range: the bar only says that something goes on.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(96, 6);
    m_spinner->setAccessibleName(QStringLiteral("Starting"));
    setShowsSpinner(showsSpinner);
}

bool LocalSimulatorStartingColumn::showsSpinner() const
{
    // Asks for the bar's own hidden flag, because isVisible would also be false while a parent is
    // not shown yet.
    return !m_spinner->isHidden();
}

void LocalSimulatorStartingColumn::setShowsSpinner(bool shows)
{
    m_spinner->setVisible(shows);
}

QRectF LocalSimulatorStartingColumn::deviceFrame() const
{
    const QRectF room = QRectF(rect()).adjusted(startingMargin, startingMargin, -startingMargin, -startingMargin);
    // A widget no larger than its two margins has no outline: nothing is painted and the bar falls
    // back to the widget's centre.
    if (room.width() <= 0 || room.height() <= 0)
        return {};
    const double aspect = aspectOf(m_family);
    // The tighter side decides. A 448 by 448 widget leaves 400 by 400; for an iPad the width is
    // min(400, 400 * 0.75) = 300 and the height 300 / 0.75 = 400.
    const double width = std::min(room.width(), room.height() * aspect);
    const QSizeF size(width, width / aspect);
    QRectF frame(QPointF(), size);
    frame.moveCenter(room.center());
    return frame;
}

void LocalSimulatorStartingColumn::paintEvent(QPaintEvent*)
{
    const QRectF frame = deviceFrame();
    if (frame.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The radius follows the width, so corners keep their look at any size: 300 wide gives 18 for
    // an iPad.
    const double radius = frame.width() * (m_family == SimulatorFamily::iPad ? 0.06 : 0.14);
    painter.setPen(QPen(palette().color(QPalette::Mid), 3));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(frame, radius, radius);
}

void LocalSimulatorStartingColumn::resizeEvent(QResizeEvent*)
{
    placeSpinner();
}

void LocalSimulatorStartingColumn::placeSpinner()
{
    const QRectF frame = deviceFrame();
    QRect spinner = m_spinner->rect();
    spinner.moveCenter(frame.isEmpty() ? rect().center() : frame.center().toPoint());
    m_spinner->move(spinner.topLeft());
}

} // namespace vosk
