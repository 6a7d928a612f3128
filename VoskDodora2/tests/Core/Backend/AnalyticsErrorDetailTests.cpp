/*
 * Fixes the short text analytics gets for an error, which depends on the error's family. The
 * libgit2 family keeps its message, while the others give only a domain or type, with a code where
 * there is one.
 */
#include "Core/Backend/AnalyticsErrorDetail.h"

#include "Foundation/HttpError.h"
#include "Git/LibGit2Error.h"
#include "GitHubAuth/GitHubSignInError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;
using vosk::analyticsErrorDetail;

TEST(AnalyticsErrorDetail, TellsFailuresApartByTheirFamilyAndCode)
{
    // The message comes before the code, and the operation name is left out.
    EXPECT_EQ(analyticsErrorDetail(LibGit2Error(-3, QStringLiteral("could not find repository at '/x'"),
                                                QStringLiteral("repository_open"))),
              QStringLiteral("libgit2 could not find repository at '/x' -3"));
    EXPECT_EQ(analyticsErrorDetail(LibGit2Error(-16, QStringLiteral("authentication required but no callback set"),
                                                QStringLiteral("remote_fetch"))),
              QStringLiteral("libgit2 authentication required but no callback set -16"));

    // Network failures use Apple's URL error codes, -1003 for an unknown host and -1001 for a
    // timeout. The host name stays out.
    EXPECT_EQ(analyticsErrorDetail(HttpError::transport(QNetworkReply::HostNotFoundError, QStringLiteral("Host x not found"))),
              QStringLiteral("NSURLErrorDomain -1003"));
    EXPECT_EQ(analyticsErrorDetail(HttpError::ofKind(HttpError::Kind::totalTimeout)),
              QStringLiteral("NSURLErrorDomain -1001"));

    // The expected code comes from an error built with empty text, so the detail cannot depend on
    // the text.
    EXPECT_EQ(analyticsErrorDetail(GitHubAuth::SignInError::failed(QStringLiteral("GitHub sign-in failed: secret-ish text"))),
              QStringLiteral("duzudevi::GitHubAuth::SignInError ") + GitHubAuth::SignInError::failed({}).code())
        << "our errors give their type and code, never their text";
    EXPECT_EQ(analyticsErrorDetail(std::runtime_error("text that stays out")), QStringLiteral("std::runtime_error"));
}
