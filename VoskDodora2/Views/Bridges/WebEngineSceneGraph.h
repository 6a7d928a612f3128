#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// How the web engine's views draw into their windows. Qt Quick draws them
// through OpenGL unless told otherwise, and a window that holds such a view
// then composes its whole surface through OpenGL for every frame any of its
// widgets paints, however small. Where OpenGL is a rasteriser running on the
// processor (no GPU), that composition costs whole cores: a small animation
// beside a still page, a page's game far more than its own renderer. There
// the views draw with Qt Quick's software renderer instead, into the window's
// surface as plain widgets do, and the engine rasterises its pages without
// OpenGL, on the processor as llvmpipe did. Main thread.
namespace vosk::WebEngineSceneGraph {

// Whether an OpenGL renderer, by the name its driver gives, rasterises on
// the processor.
bool isSoftwareRasterizer(QStringView renderer);

// The renderer of the OpenGL context every view's context shares with; none
// while it is not made, or where it cannot be made current.
std::optional<QString> sharedContextRenderer();

// Before the engine starts, after the shared OpenGL context is created:
// draws the views in software when that context could not be made or its
// renderer is a software one. A scene graph chosen through Qt's own
// environment is left as it is.
void chooseBeforeEngineStarts();

} // namespace vosk::WebEngineSceneGraph
