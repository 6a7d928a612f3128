/*
 * Loosens the modes of the app's folders and settings file in the launch options, runs one chat
 * round against a scripted answer, and reads the permission bits back with stat. One set of
 * scripted answers is shared by the launch options, which hook it to the model server, and the
 * test body, which queues the reply. The chat's files are checked only after the round has ended.
 */
#include "ScreenHarness/ScreenTest.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Storage/ChatModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

// Who else on the computer can read what the app keeps of a person: its
// folders and the files of a chat and of the settings.
namespace vosk::screens {
namespace {

constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

mode_t modeOf(const QString& path)
{
    struct stat info {};
    // A failed stat gives 07777, which equals neither expected mode, so a missing path fails the
    // check. The mask also keeps the set-id and sticky bits: 01700 does not pass for 0700.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

std::string octal(mode_t mode)
{
    return QString::number(mode, 8).prepend(u'0').toStdString();
}

// Open to everyone on the computer, as folders and files made with the
// usual umask are, and as an earlier version of the app left them.
void openToEveryone(const QString& path)
{
    ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644);
}

class PrivateFilesScreenTest : public ScreenTest<PrivateFilesScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Orchard");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(projectName);
            answers().answerOn(session.modelServer(), session.requestFormat());
            for (const QString& path : {session.appFolder(), QDir(session.configFolder()).filePath(QStringLiteral("Tarnwick")),
                                        QDir(session.configFolder()).filePath(QStringLiteral("Tarnwick/Tarnwick.json"))})
                openToEveryone(path);
        }};
    }

protected:
    static AgentRoundAnswers& answers()
    {
        // Built on the first call and kept, so the static launch options and the test reach the
        // same object.
        static AgentRoundAnswers scripted;
        return scripted;
    }
};

} // namespace

TEST_F(PrivateFilesScreenTest, TheAppsFoldersAndAChatsAndTheSettingsFilesAreTheOwnersAlone)
{
    ChatScreen* screen = startNewChat(projectName);
    ASSERT_TRUE(screen);
    // Queued before Return sends the question, so the reply is there when the request arrives.
    answers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Pick them on Thursday.")));
    type(screen->inputBar()->textView(), QStringLiteral("When are the pears ripe?"));
    press(screen->inputBar()->textView(), Qt::Key_Return);
    const QString chatFolder = QDir(app().chatsFolder()).filePath(screen->viewModel().chat()->id());
    ASSERT_TRUE(waitUntil([&] {
        QFile history(QDir(chatFolder).filePath(QStringLiteral("history.json")));
        return history.open(QIODevice::ReadOnly) && history.readAll().contains("Thursday");
    })) << "the answer did not reach the chat's file";
    // The history can hold the answer while the round is still going on; waiting for its end keeps
    // the file walk below from running beside it.
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isProcessing(); }));

    const QString configFolder = QDir(app().configFolder()).filePath(QStringLiteral("Tarnwick"));
    for (const QString& folder : {app().appFolder(), configFolder})
        EXPECT_EQ(octal(modeOf(folder)), octal(folderMode)) << folder.toStdString();
    const QString settings = QDir(configFolder).filePath(QStringLiteral("Tarnwick.json"));
    EXPECT_EQ(octal(modeOf(settings)), octal(fileMode)) << settings.toStdString();
    int chatFiles = 0;
    // Goes into subfolders too, but without QDir::Hidden it passes over dot files.
    for (QDirIterator file(chatFolder, QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        const QString path = file.next();
        ++chatFiles;
        EXPECT_EQ(octal(modeOf(path)), octal(fileMode)) << path.toStdString();
    }
    // An empty or missing folder would go through the loop without a single check.
    EXPECT_GE(chatFiles, 2) << "the chat's thread and history";
}

} // namespace vosk::screens
