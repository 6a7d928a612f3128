#pragma once

#include "MCP/MCPAppsPage.h"
#include "MCP/ToolViewRecord.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vosk {

class MCPAppBridge;
class MCPAppView;
class SpringAnimation;

// Where a tool view row shows its page: a rounded frame, as high as the page
// last asked (220 until it says), which moves to a new height on a spring and
// draws a hairline border unless the page asked for none. The engine view
// inside is made only while the frame is live (its row on screen) and
// dismantled as soon as it is not, so that rows scrolled away hold no
// renderer.
class MCPAppPageFrame final : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultHeight = 220;
    static constexpr qreal cornerRadius = 16;
    static constexpr double springResponse = 0.55;
    static constexpr double springDampingFraction = 0.825;

    MCPAppPageFrame(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                    MCPAppBridge& bridge, QWidget* parent = nullptr);
    ~MCPAppPageFrame() override;

    // Makes or dismantles the engine view.
    void setLive(bool live);
    void setRecord(duzudevi::ToolViewRecord record);

    MCPAppView* webView() const { return m_webView; }
    bool drawsBorder() const { return m_page.prefersBorder.value_or(true); }
    // The height the frame moves to.
    int targetHeight() const { return m_targetHeight; }

    // Pure: the height for what the page announced.
    static int heightFor(const std::optional<double>& announced);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followHeight();
    void applyHeight(int height);
    void layOutView();

    duzudevi::MCPApps::Page m_page;
    duzudevi::ToolViewRecord m_record;
    QString m_chatID;
    QPointer<MCPAppBridge> m_bridge;
    MCPAppView* m_webView = nullptr;
    QWidget* m_border;
    QPointer<SpringAnimation> m_animation;
    int m_targetHeight = defaultHeight;
};

} // namespace vosk
