#pragma once

// What the web engine needs before its first profile is made: the OpenGL
// context it shares, and the app's own URL schemes, which the engine reads
// once, as that profile is made. Every profile of the app is made after this.
// Main thread; part of the web engine's module.
namespace vosk::WebEngineFirstProfile {

// The scheme of the tool views' pages.
inline constexpr const char* mcpAppScheme = "mcpapp";

void prepare();

} // namespace vosk::WebEngineFirstProfile
