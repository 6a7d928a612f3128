#pragma once

#include "MCP/MCPAppsPage.h"
#include "MCP/ToolViewRecord.h"
#include "Views/Bridges/WebEnginePart.h"

#include <QWidget>

#include <functional>

namespace vosk {

class MCPAppBridge;

// One tool view's live page in the chat; the web engine's module makes the
// real one (`MCPAppWebView`). GUI thread.
class MCPAppView : public QWidget {
public:
    using Maker = std::function<MCPAppView*(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record,
                                            QString chatID, MCPAppBridge& bridge, QWidget* parent)>;
    static WebEnginePart<Maker>& makers();
    // None when the module could not be loaded.
    static MCPAppView* make(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                            MCPAppBridge& bridge, QWidget* parent);

    using QWidget::QWidget;

    // Hands the bridge the saved view, chat, width and colours again.
    virtual void update(duzudevi::ToolViewRecord record, QString chatID) = 0;
};

} // namespace vosk
