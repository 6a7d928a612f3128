#pragma once

// The OpenGL context that every context of the application shares with (the
// web engine's among them), created only when a view first needs it: a launch
// that shows no such view then loads no OpenGL driver (with a software
// renderer, tens of megabytes and a thread per core). Main thread.
namespace vosk::SharedOpenGLContext {

// Before the application object is made, which would otherwise create the
// context at once, as the web engine's library would as well.
void reserve();

// Before the first view that draws through OpenGL: creates the reserved
// context; nothing once it is created, or when none was reserved.
void createBeforeFirstUse();

} // namespace vosk::SharedOpenGLContext
