/*
 * Creates page views through a maker looked up at run time, so that callers of make depend on no
 * web engine type and must handle null.
 */
#include "Screens/ToolViews/MCPAppView.h"

namespace vosk {

WebEnginePart<MCPAppView::Maker>& MCPAppView::makers()
{
    static WebEnginePart<Maker> part;
    return part;
}

MCPAppView* MCPAppView::make(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                             MCPAppBridge& bridge, QWidget* parent)
{
    const Maker* maker = makers().maker();
    return maker ? (*maker)(std::move(page), std::move(record), std::move(chatID), bridge, parent) : nullptr;
}

} // namespace vosk
