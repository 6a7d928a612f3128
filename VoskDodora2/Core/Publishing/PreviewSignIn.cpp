#include "Core/Publishing/PreviewSignIn.h"

namespace vosk {

QCoro::Task<QUrl> PreviewSignIn::signedURLForBrowsing(QUrl url, std::optional<QString>)
{
    co_return url;
}

} // namespace vosk
