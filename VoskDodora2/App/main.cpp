/*
 * Hands the command line to the application class and returns its exit code.
 */
#include "AppShell/VoskDodora2App.h"

int main(int argc, char** argv)
{
    return vosk::VoskDodora2App::main(argc, argv);
}
