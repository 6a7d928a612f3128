#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace vosk {

// The system's ad-attribution service: a token that tells the backend which
// ad campaign, if any, brought the person to the app.
class AttributionTokenSource {
public:
    virtual ~AttributionTokenSource() = default;

    // Whether this computer has such a service at all.
    virtual bool isAvailable() const = 0;
    // The token; throws when the service fails to give one.
    virtual QCoro::Task<QString> token() = 0;

    // This computer's: it has no ad-attribution service.
    static std::shared_ptr<AttributionTokenSource> unavailable();
};

} // namespace vosk
