/*
 * Drives WorkspaceAttachmentSources, which opens the pickers and tool sheets and turns what they
 * return into pending attachments of the chat. Opening a source closes the sheet shown and waits
 * 160 ms on a manual clock, while loading documents and photos finishes later and is awaited. The
 * results are read from two objects that the sources work on: the chat holds the attachments, and
 * the workspace state holds the sheets, the pickers, the photo selection and the import error. A
 * chat takes at most five pending attachments, and many cases are built around that limit.
 */
#include "Core/Workspace/WorkspaceAttachmentSources.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/ManualSchedule.h"
#include "Support/ScopedChatSessions.h"

#include "CapturingLogger.h"
#include "Storage/ChatModel.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"
#include "ScopedUserDefaults.h"
#include "TemporaryFolder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::workspace_attachment_sources_tests {
namespace {

using namespace std::chrono_literals;
using Source = WorkspaceAttachmentSources::Source;

QImage picture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

WorkspaceInputs inputsFor(std::shared_ptr<duzudevi::ChatModel> chat)
{
    WorkspaceInputs inputs;
    inputs.chat = std::move(chat);
    return inputs;
}

class WorkspaceAttachmentSourcesTest : public ::testing::Test {
protected:
    // Replaces whatever is pending with that many pictures. Five fills the chat, three leaves room
    // for two.
    void fillPending(std::size_t count)
    {
        chat.setPendingAttachments(std::vector<ChatAttachment>(count, ChatAttachment::image(picture())));
    }

    // Passes over the pictures, so the names of copied documents can be compared even when the
    // chat was filled up beforehand.
    QStringList pendingDocumentNames() const
    {
        QStringList names;
        for (const ChatAttachment& attachment : chat.pendingAttachments())
            if (const auto* document = std::get_if<ChatAttachment::Document>(&attachment.value))
                names.append(document->displayName);
        return names;
    }

    // Writes a real PNG, in contrast to the text files named .png that cannot be decoded.
    QString writePicture(const QString& name)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture().save(&buffer, "PNG");
        return picked.writeFile(name, bytes);
    }

    testsupport::ScopedUserDefaults defaults;
    testsupport::TemporaryFolder cache;
    // Points the cache at a temporary folder, so copied documents land where the tests can look
    // for them. It reads the path of cache and so must be declared after it.
    testsupport::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path().toUtf8()};
    testsupport::TemporaryFolder picked;
    testsupport::ScopedCapturingLogger logger;
    tests::ScopedChatSessions sessions;
    // The chat view model and the workspace state below are both built on this one chat, so they
    // speak of the same thread.
    std::shared_ptr<duzudevi::ChatModel> chatModel = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
    ChatViewModel chat{chatModel};
    WorkspaceState state{inputsFor(chatModel), WorkspaceStart{}};
    testing::ManualSchedule clock;
    // Declared last because it is built from the state, the chat and the clock above. Members are
    // destroyed in reverse order, so it also goes first, while those still exist.
    WorkspaceAttachmentSources sources{state, chat, nullptr, clock.schedule()};
};

const Source everySource[] = {PendingWorkspaceAttachmentPicker::images, PendingWorkspaceAttachmentPicker::files,
                              WorkspaceAttachmentRoute::sketch, WorkspaceAttachmentRoute::camera};

TEST_F(WorkspaceAttachmentSourcesTest, WithFivePendingNoSourceOpens)
{
    // At the limit, opening a source has to do nothing at all, not even close the sheet that is
    // already up.
    fillPending(5);
    state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::sketch);
    for (const Source& source : everySource)
        sources.openAttachmentSource(source);
    // Well past the delay of 160 ms, so an opening that was merely put off would have shown itself
    // by now.
    clock.advance(1s);

    EXPECT_EQ(clock.pendingWork(), 0u);
    EXPECT_EQ(state.presentedAttachmentTool(), WorkspaceAttachmentRoute::sketch) << "the sheet shown stays";
    EXPECT_FALSE(state.pendingAttachmentPicker());
    EXPECT_FALSE(state.isPhotoPickerPresented());
    EXPECT_FALSE(state.isFilePickerPresented());
}

TEST_F(WorkspaceAttachmentSourcesTest, APickerOpensOnceTheMenusDelayIsOver)
{
    struct Case {
        PendingWorkspaceAttachmentPicker picker;
        bool photos;
    };
    for (const Case testCase : {Case{PendingWorkspaceAttachmentPicker::images, true},
                                Case{PendingWorkspaceAttachmentPicker::files, false}}) {
        // Clears what the previous round opened. Otherwise the photo picker would still be marked
        // as presented when the round for files checks that it is not.
        state.setPhotoPickerPresented(false);
        state.setFilePickerPresented(false);
        state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::camera);
        sources.openAttachmentSource(testCase.picker);
        EXPECT_FALSE(state.presentedAttachmentTool()) << "a tool sheet closes at once";

        // 159 ms and then 1 ms more pin the delay to exactly 160 ms: nothing shows just before it,
        // and one of the two pickers shows as it is reached.
        clock.advance(159ms);
        EXPECT_FALSE(state.isPhotoPickerPresented() || state.isFilePickerPresented());
        clock.advance(1ms);
        EXPECT_FALSE(state.pendingAttachmentPicker()) << "taken as it opens";
        EXPECT_EQ(state.isPhotoPickerPresented(), testCase.photos);
        EXPECT_EQ(state.isFilePickerPresented(), !testCase.photos);
    }
}

TEST_F(WorkspaceAttachmentSourcesTest, AToolReplacesTheSheetShownAfterTheDelay)
{
    state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::sketch);
    sources.openAttachmentSource(WorkspaceAttachmentRoute::camera);
    // For the length of the delay no sheet is up at all: the sketch has gone and the camera has
    // not come yet.
    EXPECT_FALSE(state.presentedAttachmentTool());
    clock.advance(159ms);
    EXPECT_FALSE(state.presentedAttachmentTool());
    clock.advance(1ms);
    EXPECT_EQ(state.presentedAttachmentTool(), WorkspaceAttachmentRoute::camera);
}

TEST_F(WorkspaceAttachmentSourcesTest, WithoutAPendingPickerPresentingDoesNothing)
{
    // Called directly, without an openAttachmentSource before it, so there is no pending picker to
    // take.
    sources.presentPendingAttachmentPicker();
    clock.advance(1s);
    EXPECT_FALSE(state.isPhotoPickerPresented());
    EXPECT_FALSE(state.isFilePickerPresented());
}

TEST_F(WorkspaceAttachmentSourcesTest, OnlyTheFirstDocumentsThatFitAreCopiedAndAttached)
{
    // Three of five places are taken, so of the four documents picked below only the first two
    // fit, and notes.md and README are left out.
    fillPending(3);
    // Both PDFs have the same file name and come from different folders, so copies put side by
    // side would collide.
    const QStringList picks{picked.writeFile(QStringLiteral("one/Plan.PDF"), "%PDF"),
                            picked.writeFile(QStringLiteral("two/Plan.PDF"), "%PDF again"),
                            picked.writeFile(QStringLiteral("notes.md"), "notes"),
                            picked.writeFile(QStringLiteral("README"), "readme")};
    sources.loadSelectedDocuments(picks);
    // The copies arrive some time after the call, so the test waits for the count to reach the
    // limit.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat.pendingAttachments().size() == 5; }));

    EXPECT_EQ(pendingDocumentNames(), (QStringList{"Plan.PDF", "Plan.PDF"}));
    // New attachments go to the end: places 0 to 2 hold the pictures, 3 and 4 the documents in the
    // order they were picked.
    const auto& first = std::get<ChatAttachment::Document>(chat.pendingAttachments()[3].value);
    const auto& second = std::get<ChatAttachment::Document>(chat.pendingAttachments()[4].value);
    // The ending is .PDF in capitals, so the type is found regardless of case.
    EXPECT_EQ(first.mimeType, QStringLiteral("application/pdf"));
    EXPECT_NE(QFileInfo(first.path).path(), QFileInfo(second.path).path()) << "one folder per copy";
    // Going up twice, from the file to its own folder and from there to the shared one, has to end
    // in ChatAttachments under the cache.
    EXPECT_EQ(QFileInfo(QFileInfo(first.path).path()).path(), cache.filePath(QStringLiteral("Tarnwick/ChatAttachments")));
    EXPECT_FALSE(state.attachmentImportError());
}

TEST_F(WorkspaceAttachmentSourcesTest, DocumentsOfEveryTypeJoinAsPlainTextUnlessPdf)
{
    sources.loadSelectedDocuments({picked.writeFile(QStringLiteral("notes.md"), "n"), picked.writeFile(QStringLiteral("README"), "r")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat.pendingAttachments().size() == 2; }));
    // README has no ending at all and is still typed as plain text. std::get throws if an
    // attachment is not a document, so this checks the kind as well.
    for (const ChatAttachment& attachment : chat.pendingAttachments())
        EXPECT_EQ(std::get<ChatAttachment::Document>(attachment.value).mimeType, QStringLiteral("text/plain"));
}

TEST_F(WorkspaceAttachmentSourcesTest, WhenNoDocumentCouldBeCopiedTheAlertsTextIsSetAndNothingJoins)
{
    const QString target = picked.writeFile(QStringLiteral("real.txt"), "real");
    // The link leads to an existing, readable file, so it is refused for being a link and not for
    // lack of a target.
    const QString link = picked.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    sources.loadSelectedDocuments({picked.filePath(QStringLiteral("gone.txt")), link});
    ASSERT_TRUE(testsupport::waitUntil([&] { return state.attachmentImportError().has_value(); }));

    EXPECT_EQ(*state.attachmentImportError(), QStringLiteral("Tarnwick couldn't access the selected file."));
    EXPECT_TRUE(chat.pendingAttachments().empty());
    // Each failed pick is logged for itself, the missing file and the link, while the person sees
    // a single message.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("loadSelectedDocuments")).size(), 2);
}

TEST_F(WorkspaceAttachmentSourcesTest, DocumentsAreLeftAloneWhenTheChatIsFullOrNoneWerePicked)
{
    // An empty selection, made while the chat still has room, so only the lack of picks can stop
    // it.
    sources.loadSelectedDocuments({});
    fillPending(5);
    sources.loadSelectedDocuments({picked.writeFile(QStringLiteral("late.txt"), "late")});
    // Lets events queued by the calls above run before the folder is examined.
    QCoreApplication::processEvents();
    // QDir::isEmpty is also true for a folder that does not exist, so the check holds if the
    // folder was never made.
    EXPECT_TRUE(QDir(cache.filePath(QStringLiteral("Tarnwick/ChatAttachments"))).isEmpty()) << "nothing was copied";
    EXPECT_FALSE(state.attachmentImportError());
}

TEST_F(WorkspaceAttachmentSourcesTest, PhotosThatDecodeJoinAndTheSelectionEmptiesOnceDone)
{
    // The middle file has the ending of a picture but holds text. It fails to decode, and the one
    // after it must join all the same: three picks, two attachments, one logged event.
    const QStringList picks{writePicture(QStringLiteral("a.png")), picked.writeFile(QStringLiteral("b.png"), "no picture"),
                            writePicture(QStringLiteral("c.png"))};
    sources.loadSelectedPhotos(picks);
    // Read straight after the call, before events are processed, so the selection is still whole
    // here.
    EXPECT_EQ(state.selectedPhotoItems(), picks) << "held while they load";
    // The emptied selection is the sign that all picks have been dealt with, the failed one
    // included. Waiting for a count of two could end before that.
    ASSERT_TRUE(testsupport::waitUntil([&] { return state.selectedPhotoItems().isEmpty(); }));

    ASSERT_EQ(chat.pendingAttachments().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<ChatAttachment::Image>(chat.pendingAttachments()[0].value));
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("loadSelectedPhotos")).size(), 1);
    EXPECT_FALSE(state.attachmentImportError()) << "a photo that fails shows no message";
}

TEST_F(WorkspaceAttachmentSourcesTest, AToolsPictureJoinsOnlyWhereItFitsAndTheSheetClosesEitherWay)
{
    struct Case {
        const char* what;
        std::size_t pending;
        bool processing;
        std::size_t after;
    };
    // Two grow to three, and five stay five. In the last row one stays one although four places
    // are free, because a running turn refuses the picture.
    for (const Case testCase : {Case{"room", 2, false, 3}, Case{"full", 5, false, 5}, Case{"a turn runs", 1, true, 1}}) {
        // The pending pictures are set while no turn runs, and only then is the row's processing
        // state applied, so just the attachToolImage call meets a running turn.
        chat.setIsProcessing(false);
        fillPending(testCase.pending);
        chat.setIsProcessing(testCase.processing);
        state.setPresentedAttachmentTool(WorkspaceAttachmentRoute::camera);

        sources.attachToolImage(picture());

        EXPECT_EQ(chat.pendingAttachments().size(), testCase.after) << testCase.what;
        EXPECT_FALSE(state.presentedAttachmentTool()) << testCase.what;
    }
}

} // namespace
} // namespace vosk::workspace_attachment_sources_tests
