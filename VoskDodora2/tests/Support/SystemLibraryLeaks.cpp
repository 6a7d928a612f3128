// Leaks of system libraries that the tests cannot free: Qt Multimedia opens
// one client of the sound server (PulseAudio) for the life of the process
// and never closes it, and the icon theme stays registered with Qt's
// resources for the life of the process, which Qt drops at exit without
// freeing (whether the leak check still finds a pointer to it depends on
// what else the heap holds). Only those allocations are left out of the
// leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n"
           "leak:QResource::registerResource\n";
}
