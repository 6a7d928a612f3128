/*
 * Builds the updater's failures, one function for each kind. Each carries a sentence worded for
 * the person, a fixed code that names the kind, and a detail that changes with the case, such as
 * the key path from UpdateFeed.
 */
#include "Foundation/UpdateFailure.h"

namespace tarnwick::updater {

// The base class is built first, so it reads the code before the code is moved into its member.
// what() therefore gives the code, not the sentence.
UpdateFailure::UpdateFailure(QString sentence, QString code, QString detail)
    : std::runtime_error(code.toStdString())
    , m_sentence(std::move(sentence))
    , m_code(std::move(code))
    , m_detail(std::move(detail))
{
}

UpdateFailure UpdateFailure::unreachable(const QString& detail)
{
    return {QStringLiteral("Tarnwick couldn't reach its update service. Try again later."),
            QStringLiteral("update_service_unreachable"), detail};
}

UpdateFailure UpdateFailure::unreadableFeed(const QString& detail)
{
    return {QStringLiteral("The update information couldn't be read."), QStringLiteral("feed_unreadable"), detail};
}

UpdateFailure UpdateFailure::unsignedFeed(const QString& detail)
{
    return {QStringLiteral("The update information isn't signed by Tarnwick, so it was ignored."),
            QStringLiteral("feed_signature_invalid"), detail};
}

// The sentence says that nothing was installed, so this fits only failures found before installing
// begins.
UpdateFailure UpdateFailure::damagedDownload(const QString& detail)
{
    return {QStringLiteral("The downloaded update is damaged. Nothing was installed."),
            QStringLiteral("download_damaged"), detail};
}

// This sentence promises an unchanged program, so it fits only where the installed copy is still
// in place or has been put back.
UpdateFailure UpdateFailure::notInstalled(const QString& detail)
{
    return {QStringLiteral("The update couldn't be installed. Tarnwick was left as it was."),
            QStringLiteral("install_failed"), detail};
}

} // namespace tarnwick::updater
