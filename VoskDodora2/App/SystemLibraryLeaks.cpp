// Leaks of system libraries that the program cannot free, left out of the
// leak report of a sanitized build (the tests' programs and the program
// itself, whose Quit would otherwise end with the report):
// - Qt Multimedia opens one client of the sound server (PulseAudio) for the
//   life of the process and never closes it.
// - The icon theme stays registered with Qt's resources for the life of the
//   process, which Qt drops at exit without freeing (whether the leak check
//   still finds a pointer to it depends on what else the heap holds).
// - libgit2 1.5 drops the PCRE2 match data (and the match's frames it holds)
//   of every regular-expression search that finds no match: its config
//   lookups by pattern (listing remotes among them) and some revision
//   syntax search that way. Later libgit2 releases free it. The stacks of
//   these leaks end in the PCRE2 library itself (it has no frame pointers
//   to unwind through), so the library is what is left out; no code of
//   ours uses PCRE2's 8-bit library.
// - The web engine (Chromium inside Qt WebEngine), loaded with the first
//   screen that shows a page, keeps what it allocated for the life of the
//   process and never frees it at exit, and so do the udev library's
//   device lookups. Only allocations made inside these libraries are left
//   out: an object of ours that holds one of theirs is still reported,
//   since its own allocation starts in our code.
// - Fontconfig keeps the patterns and font sets of its configuration, which
//   Qt's font database loads once, for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n"
           "leak:QResource::registerResource\n"
           "leak:libpcre2-8.so\n"
           "leak:libQt6WebEngineCore.so\n"
           "leak:libudev.so\n"
           "leak:libfontconfig.so\n";
}
