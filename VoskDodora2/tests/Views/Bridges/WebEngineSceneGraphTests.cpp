/*
 * Runs a table of renderer names through isSoftwareRasterizer and compares each answer with the
 * expected one.
 */
#include "Views/Bridges/WebEngineSceneGraph.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

struct RendererCase {
    const char* renderer;
    bool inSoftware;
};

// Names as the drivers give them in GL_RENDERER.
TEST(WebEngineSceneGraphTest, ToldASoftwareRasterizerByTheNameItsDriverGives)
{
    // The table pairs names that look alike: the AMD row mentions LLVM and is still hardware, so
    // matching on that word alone would fail. The capitalised LLVMPIPE row requires the match to
    // ignore case, and the zink row requires finding the marker in the middle of a longer name.
    const RendererCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"zink Vulkan 1.3(lavapipe (LLVM 15.0.6, 256 bits) (MESA_LAVAPIPE))", true},
        {"Google SwiftShader", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"LLVMPIPE (LLVM 12.0.0, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const RendererCase& rendererCase : cases) {
        // Adds the renderer name to a failure message, which would otherwise show only two
        // booleans.
        SCOPED_TRACE(rendererCase.renderer);
        EXPECT_EQ(WebEngineSceneGraph::isSoftwareRasterizer(QString::fromLatin1(rendererCase.renderer)),
                  rendererCase.inSoftware);
    }
}

} // namespace
} // namespace vosk
