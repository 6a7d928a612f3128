#pragma once

#include "CapturingLogger.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vosk::testing {

// Fails the test for every logged message or field that contains one of the
// secrets (tokens, codes, the full address of a redirect).
inline void expectNoSecretLogged(const testsupport::CapturingLogger& logger, const QStringList& secrets)
{
    for (const testsupport::CapturedEvent& event : logger.events()) {
        QStringList texts{event.message};
        for (const QVariant& value : event.fields)
            texts.append(value.toString());
        for (const QString& secret : secrets) {
            ASSERT_FALSE(secret.isEmpty());
            for (const QString& text : std::as_const(texts))
                EXPECT_FALSE(text.contains(secret)) << event.message.toStdString() << ": " << text.toStdString();
        }
    }
}

} // namespace vosk::testing
