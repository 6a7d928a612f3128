#pragma once

#include "Screens/HostWindow/BrowserCommandActions.h"
#include "Screens/HostWindow/ChatCommandActions.h"
#include "Screens/HostWindow/HomeCommandActions.h"

#include <optional>

namespace vosk {

// The menu bar of a window, as the screens in it see it: each publishes what
// it offers now and takes the offer back (none) when it goes.
class WindowMenuCommands {
public:
    virtual void setHomeCommands(std::optional<HomeCommandActions> home) = 0;
    virtual void setChatCommands(std::optional<ChatCommandActions> chat) = 0;
    virtual const std::optional<ChatCommandActions>& chatCommands() const = 0;
    // The browser page the window shows in front, whose commands the menus reach.
    virtual void setBrowserCommands(std::optional<BrowserCommandActions> page) = 0;
    virtual const std::optional<BrowserCommandActions>& browserCommands() const = 0;

protected:
    ~WindowMenuCommands() = default;
};

} // namespace vosk
