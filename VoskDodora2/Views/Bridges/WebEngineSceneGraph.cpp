/*
 * Decides whether Qt Quick draws in software, from the name of the renderer behind the globally
 * shared OpenGL context. The name is read by making that context current on a short-lived
 * offscreen surface, then searched for known software rasterisers.
 */
#include "Views/Bridges/WebEngineSceneGraph.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QThread>

#include <array>

namespace vosk::WebEngineSceneGraph {

std::optional<QString> sharedContextRenderer()
{
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        return std::nullopt;
    // A context needs a surface to be made current; taking its own screen and format keeps the two
    // compatible.
    QOffscreenSurface surface(shared->screen());
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
    // Copied while the context is still current, as the characters belong to the driver.
    const QString renderer = QString::fromLatin1(name ? name : "");
    shared->doneCurrent();
    return renderer;
}

bool isSoftwareRasterizer(QStringView renderer)
{
    // Mesa's rasterisers on the processor (llvmpipe also under zink as
    // lavapipe), Google's and Microsoft's.
    static constexpr std::array<QStringView, 6> softwareNames{
        u"llvmpipe", u"softpipe", u"lavapipe", u"Software Rasterizer", u"SwiftShader", u"Basic Render Driver"};
    // Drivers add details to the name, so a part is enough: "llvmpipe (LLVM, 256 bits)" matches
    // llvmpipe.
    for (const QStringView name : softwareNames) {
        if (renderer.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void chooseBeforeEngineStarts()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    const std::optional<QString> renderer = sharedContextRenderer();
    if (!renderer || isSoftwareRasterizer(*renderer))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace vosk::WebEngineSceneGraph
