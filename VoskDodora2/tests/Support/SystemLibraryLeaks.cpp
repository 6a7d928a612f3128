// Leaks of system libraries that the tests cannot free: Qt Multimedia opens
// one client of the sound server (PulseAudio) for the life of the process
// and never closes it. Only that library's allocations are left out of the
// leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}
