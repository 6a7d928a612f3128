/*
 * Builds every page failure through one private constructor, pairing its kind with a sentence for
 * the person and either the engine's message or the page's mode.
 */
#include "Core/Browser/WebPageFailure.h"

namespace vosk {

// The identifier given to the base is the same for all kinds; callers tell them apart by kind().
WebPageFailure::WebPageFailure(
    Kind kind, QString sentence, std::optional<QString> detail, std::optional<WebPageMode> mode)
    : UserFacingError(std::move(sentence), QStringLiteral("web_page_failure"))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_mode(mode)
{
}

WebPageFailure WebPageFailure::loadFailed(QString message)
{
    // A message "no route" reads "The page failed to load: no route" in the sentence and stays
    // bare in detail().
    return {Kind::loadFailed, QStringLiteral("The page failed to load: ") + message, message, std::nullopt};
}

WebPageFailure WebPageFailure::loadTimedOut(WebPageMode mode)
{
    return {Kind::loadTimedOut, QStringLiteral("The page did not finish loading in time."), std::nullopt, mode};
}

WebPageFailure WebPageFailure::snapshotFailed(WebPageMode mode)
{
    return {Kind::snapshotFailed, QStringLiteral("The page could not be pictured."), std::nullopt, mode};
}

WebPageFailure WebPageFailure::scriptFailed(QString message)
{
    return {Kind::scriptFailed, QStringLiteral("The page script failed: ") + message, message, std::nullopt};
}

WebPageFailure WebPageFailure::scriptTimedOut(WebPageMode mode)
{
    return {Kind::scriptTimedOut, QStringLiteral("The page script did not finish in time."), std::nullopt, mode};
}

} // namespace vosk
