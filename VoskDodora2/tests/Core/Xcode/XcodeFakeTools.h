#pragma once

#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeStatus.h"

#include "FakeDeveloperTools.h"
#include "TemporaryFolder.h"

namespace vosk::tests {

// The fake developer tools in place of the host's for one test, on a
// computer that could run Xcode; the cached Xcode state is forgotten
// before and after.
class XcodeFakeTools {
public:
    XcodeFakeTools()
        : tools(folder.path())
    {
        HostToolPaths paths;
        paths.xcrun = tools.xcrun();
        paths.xcodeSelect = tools.xcodeSelect();
        paths.mdfind = tools.mdfind();
        paths.open = tools.open();
        paths.applicationsFolder = tools.applicationsFolder();
        paths.canRunXcode = true;
        HostToolPaths::replace(paths);
        XcodeStatus::clearCache();
    }
    ~XcodeFakeTools()
    {
        HostToolPaths::replace(HostToolPaths());
        XcodeStatus::clearCache();
        XcodeStatus::setClock(duzudevi::BootClock::now);
    }

    testsupport::TemporaryFolder folder;
    testsupport::FakeDeveloperTools tools;
};

} // namespace vosk::tests
