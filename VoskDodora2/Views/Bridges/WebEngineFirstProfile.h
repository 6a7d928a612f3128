#pragma once

// What the web engine needs before its first profile is made: the OpenGL
// context it shares, how its views draw (read from that context), the app's
// own URL schemes, which the engine reads once, and its switches, which send
// every connection through the app's own proxy and keep WebRTC off UDP; the
// program hands them over through its EngineArguments, without which
// prepare() ends the program. Every profile of the app is made after this.
// Main thread; part of the web engine's module.
namespace vosk::WebEngineFirstProfile {

// The scheme of the tool views' pages.
inline constexpr const char* mcpAppScheme = "mcpapp";

void prepare();

} // namespace vosk::WebEngineFirstProfile
