// A person's .env holds the same OpenAI key the app keeps. The agent reads it
// (and is shown the mask), then rewrites it whole and edits the line of the
// key, copying the mask it was shown: real turns through the shared runner
// and the engine's own file tools, the fake model server as the provider.

#include "Core/ChatSession/ChatTurnFixture.h"

#include "Logging/SecretValues.h"
#include "ToolEngine/VidivToolManager.h"

#include "QStringPrinting.h"

#include <QUuid>

namespace vosk::testing {
namespace {

using duzudevi::SecretValues::mask;

class MaskedWriteBackTurnTest : public ChatTurnFixture {
protected:
    MaskedWriteBackTurnTest()
    {
        duzudevi::SecretValues::remember(key);
        duzudevi::AgentRunner::shared().configure(std::make_shared<duzudevi::VidivToolManager>(environment.logger));
        QFile file(envPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("OPENAI_API_KEY=" + key + "\nDEBUG=1\n").toUtf8());
    }

    QString envContents() const
    {
        QFile file(envPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    const QString key = QStringLiteral("sk-proj-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString envPath = environment.temp.filePath("app/UserProjects/Garden/.env");
};

} // namespace

TEST_F(MaskedWriteBackTurnTest, TheMaskTheModelWasShownNeverTakesTheKeysPlaceInTheFile)
{
    const std::string path = envPath.toStdString();
    const std::string maskedKeyLine = "OPENAI_API_KEY=" + mask.toStdString();
    scriptCall(QStringLiteral("call_read"), QStringLiteral("read_file"), {{"file_path", path}});
    scriptCall(QStringLiteral("call_overwrite"), QStringLiteral("modify_file"),
               {{"file_path", path}, {"action", "overwrite"}, {"new_content", maskedKeyLine + "\nDEBUG=0\n"}});
    scriptCall(QStringLiteral("call_replace"), QStringLiteral("modify_file"),
               {{"file_path", path},
                {"action", "replace"},
                {"old_content", maskedKeyLine + "\nDEBUG=0"},
                {"new_content", maskedKeyLine + "\nDEBUG=0\nLOG=1"}});
    scriptText(QStringLiteral("Done."));
    startTurn(QStringLiteral("Turn debugging off"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->isProcessing(); }));

    const std::vector<duzudevi::Json> sentToModel = bodies();
    ASSERT_EQ(sentToModel.size(), 4u);
    EXPECT_NE(resultText(lastToolResult(sentToModel[1])).find(maskedKeyLine), std::string::npos)
        << "the model was not shown the mask where the key stands";
    for (const auto& sent : server.requests())
        EXPECT_FALSE(sent.body.contains(key.toUtf8())) << "the model was sent the key";
    EXPECT_EQ(envContents(), "OPENAI_API_KEY=" + key + "\nDEBUG=0\nLOG=1\n");
}

} // namespace vosk::testing
