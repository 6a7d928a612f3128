/*
 * Provides the token source for a computer without an attribution service.
 */
#include "Core/Attribution/AttributionTokenSource.h"

#include <stdexcept>

namespace vosk {

namespace {

class NoAttributionService : public AttributionTokenSource {
public:
    bool isAvailable() const override { return false; }
    // Not a coroutine, so it throws at the call itself and not when awaited.
    QCoro::Task<QString> token() override { throw std::logic_error("This computer has no ad-attribution service."); }
};

} // namespace

std::shared_ptr<AttributionTokenSource> AttributionTokenSource::unavailable()
{
    return std::make_shared<NoAttributionService>();
}

} // namespace vosk
