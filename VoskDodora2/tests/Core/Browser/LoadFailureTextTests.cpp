// The sentences for the web engine's load errors.

#include "Core/Browser/LoadFailureText.h"
#include "Core/Browser/WebPageFailure.h"

#include <gtest/gtest.h>

using namespace vosk;

TEST(LoadFailureText, CommonEngineErrorsReadAsSentences)
{
    struct Case {
        const char* engineError;
        const char* sentence;
    };
    for (const Case& example : {
             // Known codes become a sentence without the code, except the certificate one, which
             // keeps it in brackets. A code with no sentence, such as net::ERR_SOMETHING_NEW, is
             // passed through with a full stop added, and an empty error gets a sentence of its
             // own instead of a lone full stop.
             Case{"net::ERR_NAME_NOT_RESOLVED", "the server's address could not be found."},
             Case{"net::ERR_CONNECTION_REFUSED", "the server refused the connection."},
             Case{"net::ERR_UNSAFE_PORT", "the browser does not open pages on that port."},
             Case{"net::ERR_CERT_AUTHORITY_INVALID",
                 "the server's certificate is not trusted (net::ERR_CERT_AUTHORITY_INVALID)."},
             Case{"net::ERR_SOMETHING_NEW", "net::ERR_SOMETHING_NEW."},
             Case{"", "the web engine gave no reason."},
         }) {
        SCOPED_TRACE(example.engineError);
        EXPECT_EQ(loadFailureText(QString::fromUtf8(example.engineError)), QString::fromUtf8(example.sentence));
    }
}

TEST(LoadFailureText, AFailedLoadSaysSoBeforeTheReason)
{
    // The sentences start in lower case and end with a full stop because loadFailed puts them
    // after "The page failed to load: ".
    const WebPageFailure failure = WebPageFailure::loadFailed(loadFailureText(QStringLiteral("net::ERR_CONNECTION_REFUSED")));
    EXPECT_EQ(failure.message(), "The page failed to load: the server refused the connection.");
}
