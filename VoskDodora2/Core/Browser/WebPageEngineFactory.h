#pragma once

#include "Core/Browser/WebPageEngine.h"

#include <QString>

#include <memory>
#include <optional>

namespace vosk {

// Makes the pages of the in-app browser. GUI thread.
class WebPageEngineFactory {
public:
    virtual ~WebPageEngineFactory() = default;

    // Why no page can be made here (the sentence the browser shows); none
    // when pages can be made.
    virtual std::optional<QString> unavailableReason() const = 0;
    // A new page; none while unavailableReason() gives a reason.
    virtual std::unique_ptr<WebPageEngine> makeEngine() = 0;
};

} // namespace vosk
