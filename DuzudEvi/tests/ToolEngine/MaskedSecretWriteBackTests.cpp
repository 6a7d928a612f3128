/*
 * Checks what MaskedSecretWriteBack::restored makes of new file text that contains the mask from
 * SecretValues. Each row gives the text in the file and the text to be written, and expects either
 * the restored text or a refusal. The secrets must be remembered before restored is called, which
 * heldSecret does.
 */
#include "Logging/SecretValues.h"
#include "ToolEngine/MaskedSecretWriteBack.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Returns a value that SecretValues already knows. The fresh UUID makes two calls give different
// secrets.
QString heldSecret(const char* prefix)
{
    const QString secret = QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretValues::remember(secret);
    return secret;
}

} // namespace

// A mask written back where the file holds a secret never lands on disk:
// it becomes the file's value again where that value is plain, and the
// write is refused where it is not.
TEST(MaskedSecretWriteBack, AMaskWrittenBackBecomesTheFilesValueOrIsRefused)
{
    const QString key = heldSecret("sk-proj-");
    const QString other = heldSecret("ghp_");
    const QString mask = SecretValues::mask;
    // An empty expected value means refusal. One secret may fill several masks, even when the file
    // holds just its first 16 characters. With two different secrets, or a secret beside a mask of
    // the file's own, a mask could stand for either, so the write is refused. Without a secret in
    // the file, masks are written as sent.
    const struct {
        const char* name;
        QString file;
        QString written;
        std::optional<QString> expected;
    } cases[] = {
        {"one value, twice", "A=" + key + "\nB=" + key + "\n", "A=" + mask + "\nB=" + mask + "\nC=1\n",
         "A=" + key + "\nB=" + key + "\nC=1\n"},
        {"a value cut short", "A=" + key.left(16) + "\n", "A=" + mask + "\n", "A=" + key.left(16) + "\n"},
        {"no secret in the file", "A=1\n", "A=" + mask + "\n", "A=" + mask + "\n"},
        {"the file's own mask kept", "Shown as " + mask + "\nA=1\n", "Shown as " + mask + "\nA=2\n",
         "Shown as " + mask + "\nA=2\n"},
        {"no mask written", "A=" + key + "\n", "A=other\n", "A=other\n"},
        {"two values", "A=" + key + "\nB=" + other + "\n", "A=" + mask + "\nB=" + mask + "\n", std::nullopt},
        {"a value and the file's own mask", "A=" + key + "\nShown as " + mask + "\n",
         "A=" + mask + "\nShown as " + mask + "\n", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const MaskedSecretWriteBack::Outcome outcome = MaskedSecretWriteBack::restored(row.file, row.written, ".env");
        if (row.expected) {
            EXPECT_EQ(outcome.refusal, std::nullopt);
            EXPECT_EQ(outcome.text, *row.expected);
        } else {
            // Must stop the test when there is no refusal, because the next check dereferences it.
            ASSERT_TRUE(outcome.refusal);
            EXPECT_TRUE(outcome.refusal->startsWith(".env holds secrets that tool answers show as <redacted>"))
                << outcome.refusal->toStdString();
        }
    }
}
