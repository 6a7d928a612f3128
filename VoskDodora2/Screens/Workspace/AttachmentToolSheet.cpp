/*
 * Shows the camera or the sketch view, chosen by the route, inside a navigation stack in a
 * window-modal dialog. The tool's own attach button is placed in the bar opposite Close, and the
 * image it delivers passes through a lambda in makeTool() to the handler given to the constructor.
 */
#include "Screens/Workspace/AttachmentToolSheet.h"

#include "Screens/Camera/CaptureSheetButton.h"
#include "Screens/Camera/TemporaryCameraView.h"
#include "Screens/Sketch/TemporarySketchView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

// The large detent: a page of the window's height less a strip above it,
// as wide as a page, never larger than the window.
constexpr int pageWidth = 700;
constexpr int topMargin = 24;
constexpr int smallestHeight = 320;

// A 1200 by 800 window gives 700 by 776. In a 600 by 330 window the strip would leave 306, so the
// height is held at 320; a window only 300 high gives its full 300.
QSize sheetSize(const QSize& window)
{
    return {std::min(window.width(), pageWidth),
            std::max(window.height() - topMargin, std::min(window.height(), smallestHeight))};
}

} // namespace

QString AttachmentToolSheet::titleOf(WorkspaceAttachmentRoute route)
{
    // Every route but camera is titled Sketch here, while makeTool() gives every route but sketch
    // the camera, so a new route needs a case in both.
    return route == WorkspaceAttachmentRoute::camera ? tr("Camera") : tr("Sketch");
}

// The call to makeTool() in the initialiser list reads m_route, so m_route must be declared before
// m_tool.
AttachmentToolSheet::AttachmentToolSheet(WorkspaceAttachmentRoute route, AttachHandler onAttach, QWidget* window,
                                         TemporaryCameraController::BackendFactory camera)
    : QDialog(window)
    , m_route(route)
    , m_onAttach(std::move(onAttach))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
    , m_tool(makeTool(std::move(camera)))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(titleOf(route));
    m_close->setAction([this] { reject(); });
    NavigationItem* item = NavigationItem::of(m_tool);
    item->setTitle(titleOf(route));
    item->setLeading({m_close});
    // The two views share no common type for the attach button here, so the cast finds which one
    // was made.
    if (auto* cameraView = qobject_cast<TemporaryCameraView*>(m_tool))
        item->setTrailing({cameraView->attachButton()});
    else if (auto* sketchView = qobject_cast<TemporarySketchView*>(m_tool))
        item->setTrailing({sketchView->attachButton()});
    m_stack = new NavigationStack(m_tool, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    if (window)
        resize(sheetSize(window->window()->size()));
}

QWidget* AttachmentToolSheet::makeTool(TemporaryCameraController::BackendFactory camera)
{
    // The lambda holds this sheet by pointer, so the tool must not deliver an image after the
    // sheet is gone. An empty handler drops the image.
    auto attach = [this](const QImage& image) {
        if (m_onAttach)
            m_onAttach(image);
    };
    if (m_route == WorkspaceAttachmentRoute::sketch)
        return new TemporarySketchView(attach);
    // Without a backend factory the view is left to its default controller; a given factory is
    // moved into a controller that the view receives.
    if (!camera)
        return new TemporaryCameraView(attach);
    return new TemporaryCameraView(attach, std::make_unique<TemporaryCameraController>(std::move(camera)));
}

} // namespace vosk
