/*
 * Sizes, clips and fills the rounded area of one tool page. The bridge's height signal leads to
 * followHeight, which sets the target and moves the fixed height there through applyHeight, at
 * once or on a spring; a resize then lays out the engine view and border and cuts the mask anew.
 * setLive makes and deletes the engine view from the page, record and chat ID kept here, so a
 * frame that goes live again shows its latest record.
 */
#include "Screens/ToolViews/MCPAppPageFrame.h"

#include "Screens/ToolViews/MCPAppBridge.h"
#include "Screens/ToolViews/MCPAppView.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/HierarchicalColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vosk {
namespace {

QPainterPath mcpAppPageOutline(const QRectF& rect)
{
    QPainterPath outline;
    outline.addRoundedRect(rect, MCPAppPageFrame::cornerRadius, MCPAppPageFrame::cornerRadius);
    return outline;
}

// The hairline drawn over the engine view, which would cover anything its
// frame paints beneath it; clicks pass through to the page.
class MCPAppPageBorder final : public QWidget {
public:
    explicit MCPAppPageBorder(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(HierarchicalColor::quaternary(palette()), 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half a pixel so that the 1-pixel line lies wholly inside the widget: at width
        // 300 the path runs from 0.5 to 299.5.
        painter.drawPath(mcpAppPageOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)));
    }
};

} // namespace

MCPAppPageFrame::MCPAppPageFrame(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                                 MCPAppBridge& bridge, QWidget* parent)
    : QWidget(parent)
    , m_page(std::move(page))
    , m_record(std::move(record))
    , m_chatID(std::move(chatID))
    , m_bridge(&bridge)
    , m_border(new MCPAppPageBorder(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_border->setVisible(drawsBorder());
    // The bridge may already hold a height, so the frame starts there without a spring.
    m_targetHeight = heightFor(bridge.height());
    applyHeight(m_targetHeight);
    connect(&bridge, &MCPAppBridge::heightChanged, this, &MCPAppPageFrame::followHeight);
}

MCPAppPageFrame::~MCPAppPageFrame()
{
    // Before the bridge can go: the view tells the page it goes.
    setLive(false);
}

int MCPAppPageFrame::heightFor(const std::optional<double>& announced)
{
    // Rounds to the nearest pixel, halves away from zero: 300.5 gives 301. There is no lower bound
    // here; applyHeight sets it.
    return announced ? int(std::lround(*announced)) : defaultHeight;
}

void MCPAppPageFrame::setLive(bool live)
{
    if (live == (m_webView != nullptr) || (live && !m_bridge))
        return;
    if (!live) {
        // The member is null before the delete runs, so nothing called during it can reach a
        // half-destroyed view.
        delete std::exchange(m_webView, nullptr);
        return;
    }
    m_webView = MCPAppView::make(m_page, m_record, m_chatID, *m_bridge, this);
    // Without a view the frame stays empty, and the next setLive(true) tries again.
    if (!m_webView)
        return;
    // A child added to a visible frame stays hidden and gets no geometry until the next resize, so
    // both are done here. It also stacks above the border, which has to be raised again.
    layOutView();
    m_webView->show();
    m_border->raise();
}

void MCPAppPageFrame::setRecord(duzudevi::ToolViewRecord record)
{
    m_record = std::move(record);
    if (m_webView)
        m_webView->update(m_record, m_chatID);
}

void MCPAppPageFrame::followHeight()
{
    if (!m_bridge)
        return;
    const int height = heightFor(m_bridge->height());
    // Compared with the target, not the current height, so that a repeated announcement does not
    // restart a running spring.
    if (height == m_targetHeight)
        return;
    m_targetHeight = height;
    // The old spring goes first, or two would set the height in turn. The new one starts from the
    // height reached so far.
    delete m_animation.data();
    if (ReducedMotion::shared().isOn()) {
        applyHeight(height);
        return;
    }
    m_animation = SpringAnimation::startInPixels(this, this->height(), height, springResponse, springDampingFraction,
                                                 [this](int step) { applyHeight(step); });
}

void MCPAppPageFrame::applyHeight(int height)
{
    // A spring swinging past its end must not fold the frame away.
    setFixedHeight(std::max(height, 1));
}

void MCPAppPageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutView();
    m_border->setGeometry(rect());
    // The corners of the page itself are cut, not only painted over.
    setMask(QRegion(mcpAppPageOutline(QRectF(rect())).toFillPolygon().toPolygon()));
}

void MCPAppPageFrame::layOutView()
{
    if (m_webView)
        m_webView->setGeometry(rect());
}

} // namespace vosk
