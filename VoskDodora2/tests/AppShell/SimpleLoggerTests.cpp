/*
 * Checks the text SimpleLogger writes, the type each line gets in the system log, and that secrets
 * are masked before a line reaches either sink. Most tests give the logger two recording sinks and
 * compare what arrived, while format(), LogFieldMasking and CrashReporting are also called
 * directly. Masking works in two ways: by field name or bearer prefix, and by value for secrets
 * the process has come to know. Known secrets are held process-wide, so the tests that add them
 * use random values to stay independent of one another.
 */
#include "AppShell/CrashReporting.h"
#include "AppShell/LogFieldMasking.h"
#include "AppShell/SimpleLogger.h"

#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Logging/SecretValues.h"

#include "InMemoryKeychainBackend.h"

#include <QProcess>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

using duzudevi::LogFields;
using duzudevi::VidivLogLevel;
using vosk::SimpleLogger;
using vosk::SystemLogType;

namespace {

// Keeps the two sinks apart, so a test can tell a line that reached only one of them. The lambdas
// from sinks() point back here, so this object is declared before the logger that uses them.
struct RecordedLines {
    QStringList printed;
    QList<std::pair<SystemLogType, QString>> systemLog;

    vosk::LogLineSinks sinks()
    {
        return {[this](const QString& line) { printed.append(line); },
                [this](SystemLogType type, const QString& line) { systemLog.append({type, line}); }};
    }
};

// A value no other test holds, so that what masks it is this test's doing.
QString freshSecret(const QString& prefix)
{
    // Id128 gives 32 hex digits without braces or dashes. With a prefix such as "sk-held-" that
    // makes 40 characters, well over the 8 a value needs to be masked.
    return prefix + QUuid::createUuid().toString(QUuid::Id128);
}

// Every line each sink got.
QStringList allLines(const RecordedLines& lines)
{
    QStringList all = lines.printed;
    for (const auto& [type, line] : lines.systemLog)
        all.append(line);
    return all;
}

// The in-memory keychain in the shared manager's place for one test.
class InMemoryKeychain {
public:
    // Reads backend although it is declared further down; that works because members are
    // initialized before the constructor body and backend stands above m_previous. Swapping the
    // two declarations would pass an unconstructed pointer.
    InMemoryKeychain() : m_previous(duzudevi::KeychainManager::shared().setBackend(backend)) { }
    ~InMemoryKeychain() { duzudevi::KeychainManager::shared().setBackend(m_previous); }

    const std::shared_ptr<testsupport::InMemoryKeychainBackend> backend =
        std::make_shared<testsupport::InMemoryKeychainBackend>();

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previous;
};

} // namespace

TEST(SimpleLoggerTests, WritesOneLinePerRecordWithSortedEscapedFields)
{
    // Without fields the " | " separator is left out as well.
    EXPECT_EQ(SimpleLogger::format(QStringLiteral("[INFO]"), QStringLiteral("Started"), {}), QStringLiteral("[INFO] Started"));
    // The fields are given as remote, action and come out as action, remote, so the order of the
    // caller does not show in the log.
    EXPECT_EQ(SimpleLogger::format(QStringLiteral("[WARN]"), QStringLiteral("Push failed"),
                                   {{QStringLiteral("remote"), QStringLiteral("origin")}, {QStringLiteral("action"), QStringLiteral("git_push")}}),
              QStringLiteral("[WARN] Push failed | action=git_push remote=origin"));
    // Only field values are escaped: the line break in the message stays a real one, while the one
    // in output becomes a backslash and an n.
    EXPECT_EQ(SimpleLogger::format(QStringLiteral("[ERROR]"), QStringLiteral("two\nlines"), {{QStringLiteral("output"), QStringLiteral("a\nb")}}),
              QStringLiteral("[ERROR] two\nlines | output=a\\nb"));
}

TEST(SimpleLoggerTests, SendsEachLevelToOutputAndSystemLogWithItsType)
{
    RecordedLines lines;
    SimpleLogger logger(lines.sinks());
    logger.log(VidivLogLevel::info, QStringLiteral("one"), {});
    logger.log(VidivLogLevel::warning, QStringLiteral("two"), {{QStringLiteral("action"), QStringLiteral("x")}});
    logger.log(VidivLogLevel::error, QStringLiteral("three"), {});
    // No fields at all are passed here, and the category is printed in brackets before the
    // message.
    logger.breadcrumb(QStringLiteral("crumb"), QStringLiteral("git"), VidivLogLevel::error, std::nullopt);

    EXPECT_EQ(lines.printed, (QStringList{QStringLiteral("[INFO] one"), QStringLiteral("[WARN] two | action=x"),
                                          QStringLiteral("[ERROR] three"), QStringLiteral("[BREADCRUMB] [git] crumb")}));
    ASSERT_EQ(lines.systemLog.size(), 4);
    EXPECT_EQ(lines.systemLog[0].first, SystemLogType::info);
    // Warnings share the error type in the system log; only the printed [WARN] prefix tells the
    // two apart.
    EXPECT_EQ(lines.systemLog[1].first, SystemLogType::error);
    EXPECT_EQ(lines.systemLog[2].first, SystemLogType::error);
    EXPECT_EQ(lines.systemLog[3].first, SystemLogType::info) << "a breadcrumb goes in as info whatever its level";
    // Both sinks get the same finished text, so fields are formatted once and not per sink.
    EXPECT_EQ(lines.systemLog[1].second, lines.printed[1]);
}

TEST(SimpleLoggerTests, MasksSecretFieldsAndBearerValuesBeforeAnySink)
{
    RecordedLines lines;
    SimpleLogger logger(lines.sinks());
    // The first five are masked for their names, in mixed case and with "_" or "-" in them,
    // whatever the value looks like. "header" is an ordinary name and is masked for its lowercase
    // "bearer" value. The last two have to survive.
    const LogFields fields{{QStringLiteral("accessToken"), QStringLiteral("tok-123")},
                           {QStringLiteral("api_key"), QStringLiteral("sk-456")},
                           {QStringLiteral("Password"), QStringLiteral("hunter2")},
                           {QStringLiteral("set-cookie"), QStringLiteral("sid=789")},
                           {QStringLiteral("Authorization"), QStringLiteral("Basic abc")},
                           {QStringLiteral("header"), QStringLiteral("bearer eyJ.secret")},
                           {QStringLiteral("action"), QStringLiteral("sign_in")},
                           {QStringLiteral("monkey"), QStringLiteral("kept")}};
    logger.log(VidivLogLevel::warning, QStringLiteral("Refused"), fields);
    // The same fields go through breadcrumb() too, so both entry points are held to the same
    // masking.
    logger.breadcrumb(QStringLiteral("crumb"), QStringLiteral("auth"), VidivLogLevel::info, fields);

    // Runs the checks on each sink separately, since a line masked in the output could still reach
    // the system log unmasked.
    for (const QStringList& sink : {lines.printed, QStringList{lines.systemLog[0].second, lines.systemLog[1].second}}) {
        for (const QString& line : sink) {
            // Parts of the values are looked for, such as "abc" from "Basic abc" and "eyJ" from
            // the bearer value, so a half-masked value fails as well.
            for (const char* secret : {"tok-123", "sk-456", "hunter2", "sid=789", "abc", "eyJ"})
                EXPECT_FALSE(line.contains(QLatin1StringView(secret))) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("action=sign_in")));
            EXPECT_TRUE(line.contains(QStringLiteral("monkey=kept"))) << "a word merely containing \"key\" is kept";
            EXPECT_TRUE(line.contains(QStringLiteral("accessToken=<redacted>")));
        }
    }
}

TEST(SimpleLoggerTests, CrashReportingStaysOffWithOneSkipLine)
{
    // A missing value and an empty string are treated alike: neither starts crash reporting, and
    // false is returned.
    EXPECT_FALSE(vosk::CrashReporting::start(std::nullopt));
    EXPECT_FALSE(vosk::CrashReporting::start(QString()));
    const LogFields attributes = vosk::CrashReporting::attributes(
        {{QStringLiteral("count"), 3}, {QStringLiteral("ok"), true}, {QStringLiteral("list"), QStringList{QStringLiteral("a")}}});
    // Numbers and booleans keep their type as attributes, while a list is turned into a string.
    EXPECT_EQ(attributes.value(QStringLiteral("count")).typeId(), QMetaType::Int);
    EXPECT_EQ(attributes.value(QStringLiteral("ok")).typeId(), QMetaType::Bool);
    EXPECT_EQ(attributes.value(QStringLiteral("list")).typeId(), QMetaType::QString);
}

TEST(SimpleLoggerTests, ASecretTheAppHoldsIsMaskedInTheMessageAndUnderAnyFieldName)
{
    const QString secret = freshSecret(QStringLiteral("sk-held-"));
    // From here on the value is masked wherever it turns up. "detail" and "word" are plain field
    // names, so nothing but the remembered value can cause the masking below.
    duzudevi::SecretValues::remember(secret);
    // Seven characters, one short of the limit, so remembering it has no effect and it is printed
    // as it is.
    duzudevi::SecretValues::remember(QStringLiteral("seven77"));
    RecordedLines lines;
    SimpleLogger logger(lines.sinks());

    logger.log(VidivLogLevel::error, QStringLiteral("Sent ") + secret + QStringLiteral(" and was refused"),
               {{QStringLiteral("detail"), QStringLiteral("the server echoed ") + secret},
                {QStringLiteral("word"), QStringLiteral("seven77")}});
    logger.breadcrumb(QStringLiteral("Retried with ") + secret, QStringLiteral("net"), VidivLogLevel::info,
                      LogFields{{QStringLiteral("detail"), secret}});

    // Just the secret is replaced, and the words around it stay readable. Comparing as std::string
    // makes a failure print both texts in full.
    EXPECT_EQ(lines.printed.join(u'\n').toStdString(),
              "[ERROR] Sent <redacted> and was refused | detail=the server echoed <redacted> word=seven77\n"
              "[BREADCRUMB] [net] Retried with <redacted> | detail=<redacted>")
        << "a value shorter than 8 characters is an ordinary word";
    // Covers the system log too, which the comparison above does not look at.
    for (const QString& line : allLines(lines))
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    // Masking has to reach into nested values: a string inside a list, and a byte array inside a
    // list inside a map.
    const LogFields nested = vosk::LogFieldMasking::masked(
        {{QStringLiteral("lines"), QStringList{QStringLiteral("a ") + secret}},
         {QStringLiteral("body"), QVariantMap{{QStringLiteral("inner"), QVariantList{secret.toUtf8()}}}}});
    // Containers and value types are kept: the list is still a list, and the bytes come back as
    // bytes holding the replacement text.
    EXPECT_EQ(nested.value(QStringLiteral("lines")).toStringList().join(u'|').toStdString(), "a <redacted>");
    EXPECT_EQ(nested.value(QStringLiteral("body")).toMap().value(QStringLiteral("inner")).toList().value(0).toByteArray()
                  .toStdString(),
              "<redacted>");
}

TEST(SimpleLoggerTests, WhatTheKeychainGaveIsMaskedFromThenOn)
{
    const InMemoryKeychain keychain;
    // Nothing in this test calls SecretValues::remember(), so the masking has to come from reading
    // the keychain.
    const QString apiKey = freshSecret(QStringLiteral("sk-proj-"));
    // Written straight to the backend and not through the manager, so that storing the key cannot
    // be what makes it known.
    keychain.backend->putItem(QStringLiteral("com.example.keys"), QStringLiteral("openai"), apiKey.toUtf8());
    // The ChatGPT tokens are one JSON item: each token is masked on its own.
    duzudevi::ChatGPTAuth::StoredTokens tokens;
    tokens.idToken = freshSecret(QStringLiteral("id-"));
    tokens.accessToken = freshSecret(QStringLiteral("access-"));
    tokens.refreshToken = freshSecret(QStringLiteral("refresh-"));
    tokens.account.accountID = QStringLiteral("account-1");
    // Stored as a single JSON text. Were only the whole item remembered, a token logged alone
    // would not match it.
    keychain.backend->putItem(duzudevi::ChatGPTAuth::tokensKeychainService, duzudevi::ChatGPTAuth::tokensKeychainAccount,
                              duzudevi::JsonText::compact(tokens.toJson()));
    duzudevi::ChatGPTAuth::resetTokenStoreForTesting();

    // This read is part of the test and not just a check of the setup: it has to come before the
    // logging, because it is what makes the key known. The same goes for storedTokens() below.
    ASSERT_EQ(duzudevi::KeychainManager::shared().retrieve(QStringLiteral("com.example.keys"), QStringLiteral("openai"))
                  .value_or(QString())
                  .toStdString(),
              apiKey.toStdString());
    ASSERT_EQ(duzudevi::ChatGPTAuth::storedTokens(), tokens);
    RecordedLines lines;
    SimpleLogger logger(lines.sinks());
    // Each secret is logged twice in its line, in the message and under an ordinary field name, so
    // neither place can depend on the name.
    for (const QString& secret : {apiKey, tokens.idToken, tokens.accessToken, tokens.refreshToken})
        logger.log(VidivLogLevel::warning, QStringLiteral("Answer: ") + secret, {{QStringLiteral("detail"), secret}});
    duzudevi::ChatGPTAuth::resetTokenStoreForTesting();

    // Four secrets give four identical lines, since nothing of the original value is left to tell
    // them apart.
    EXPECT_EQ(lines.printed.join(u'\n').toStdString(),
              QStringList(4, QStringLiteral("[WARN] Answer: <redacted> | detail=<redacted>")).join(u'\n').toStdString());
}
