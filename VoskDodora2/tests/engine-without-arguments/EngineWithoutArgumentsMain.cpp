// A program that starts the web engine without handing it the app's
// switches, as a new program might: with no engine arguments at all
// ("none"), or with a QApplication made from other arguments than its
// engine arguments' ("apart"). Neither may show a page: the engine would
// send it past the app's proxy. The browser tests run it.

#include "Views/Bridges/EngineArguments.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QApplication>

#include <cstring>
#include <optional>

int main(int argc, char** argv)
{
    const bool apart = argc > 1 && std::strcmp(argv[1], "apart") == 0;
    std::optional<vosk::EngineArguments> arguments;
    if (apart)
        arguments.emplace(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vosk::WebEngineFirstProfile::prepare();
    return 0;
}
