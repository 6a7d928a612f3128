/*
 * Checks sendPrompt() from the composer's draft to the finished turn: when a prompt is refused,
 * what text and which files reach the chat and the model, and which analytics events are recorded.
 * The send() helper reports the completion's verdict, which says only whether a turn started; the
 * tests wait for its end separately. Sending without a text takes the draft and the pending
 * attachments, while an explicit text leaves both alone. Server answers are scripted before the
 * send, and a stalled one keeps a turn open for inspection. Hosted models need a
 * SignedInHostedModels object that lives as long as the turn.
 */
#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ChatAttachments/ChatAttachmentCopies.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"

#include "ScopedEnvironmentVariable.h"

#include <QDir>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;

// The colour serves as the image's identity: qRgb() is opaque and RGB32 keeps it exactly, so a
// test can recognise an image by a single pixel.
QImage filledImage(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

duzudevi::Card askingCard(const QString& id)
{
    duzudevi::Card card;
    card.id = id;
    card.title = QStringLiteral("Which colour?");
    return card;
}

// Prompts sent as the composer and other screens send them, through the
// shared runner to the fake model server.
class ChatSendPromptTests : public ChatTurnFixture {
protected:
    // The note that permission was already asked for belongs to the class and not to one view
    // model, so it would otherwise carry over into the next test.
    ~ChatSendPromptTests() override { ChatViewModel::forgetNotificationPermissionAskForTesting(); }

    // Sends and waits for the completion; none when it never came.
    std::optional<bool> send(std::optional<QString> text = std::nullopt, PromptOrigin origin = PromptOrigin::composer)
    {
        // The outer optional says whether the completion came at all, the inner value whether a
        // turn started. Comparing the result with false therefore fails on a missing completion as
        // well, since an empty optional does not equal false.
        auto outcome = std::make_shared<std::optional<bool>>();
        int calls = 0;
        model->sendPrompt(text, {}, origin, [outcome, &calls](bool started) {
            ++calls;
            *outcome = started;
        });
        testsupport::waitUntil([&] { return outcome->has_value(); });
        // A completion that ran twice is an error of its own. Zero is let through here because the
        // empty result already tells the caller.
        EXPECT_LE(calls, 1);
        return *outcome;
    }
    bool waitForTurnEnd()
    {
        return testsupport::waitUntil([&] { return !model->isProcessing(); });
    }
    // Walks backwards, so after several sends it finds the newest prompt even when an answer
    // follows it. Gives null when the chat holds no prompt, so assert on it before use, and call
    // it again after another send.
    const ConversationEntry::UserPrompt* lastUserPrompt() const
    {
        const auto& history = chat->conversationHistory();
        for (auto entry = history.rbegin(); entry != history.rend(); ++entry)
            if (const auto* prompt = entry->as<ConversationEntry::UserPrompt>())
                return prompt;
        return nullptr;
    }
    qsizetype userPromptCount() const
    {
        const auto& history = chat->conversationHistory();
        return std::count_if(history.begin(), history.end(),
                             [](const ConversationEntry& entry) { return entry.as<ConversationEntry::UserPrompt>(); });
    }
    QVariantMap lastProperties(const char* event)
    {
        const auto events = analytics.client().events(QString::fromUtf8(event));
        // An event that was never recorded gives an empty map, whose values are invalid, so a
        // comparison fails in the test where back() on an empty list would be undefined.
        return events.isEmpty() ? QVariantMap() : events.back().properties;
    }
    qsizetype count(const char* event) { return analytics.client().events(QString::fromUtf8(event)).size(); }
    duzudevi::ResumableChatRequest pausedRequest() const
    {
        // Paused for a reason other than the manual pause the tests use elsewhere, so a test can
        // tell whether this very request is still on the chat.
        return newRequest(QStringLiteral("Plant tulips"))
            .paused(Reason::networkRetriesExceeded, QStringLiteral("Paused."), duzudevi::Date::now());
    }
};

TEST_F(ChatSendPromptTests, NothingButWhiteSpaceSendsNothing)
{
    model->draft().setText(QStringLiteral("  \n\t "));
    EXPECT_FALSE(model->canSend());
    EXPECT_EQ(send(), false);
    // White space is dropped before the submission is recorded. The log check below makes sure
    // that the refusal was not the one for a running turn.
    EXPECT_TRUE(analytics.client().events().isEmpty());
    EXPECT_FALSE(logged(QStringLiteral("sendPrompt rejected: a turn is already processing")));
    EXPECT_EQ(chat->entryCount(), 0);
}

TEST_F(ChatSendPromptTests, OnlyAttachmentsSendTheAttachedFilesTextAndKeepTheirNames)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // The stall keeps the turn unfinished, so the resumable request can still be read from the
    // chat.
    scriptToolCallThenStall();
    const QString document = environment.temp.filePath(QStringLiteral("Notes on roses.txt"));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Roses like sun.");
    file.close();
    // Images and documents share one list in the order they were added, so the saved names below
    // are expected with the image first.
    model->addImages({filledImage(qRgb(200, 0, 0))});
    model->addDocuments({{document, QStringLiteral("Notes on roses.txt"), QStringLiteral("text/plain")}});
    ASSERT_TRUE(model->canSend());

    EXPECT_EQ(send(), true);

    const auto* entry = lastUserPrompt();
    ASSERT_TRUE(entry);
    // The chat entry keeps the empty text the person sent. The sentence that stands in for it
    // appears only in the request, and the recorded prompt length stays 0.
    EXPECT_EQ(entry->content, QString());
    ASSERT_EQ(entry->attachmentFilenames.size(), 2);
    EXPECT_TRUE(entry->attachmentFilenames[0].startsWith(QStringLiteral("image_")));
    EXPECT_TRUE(entry->attachmentFilenames[1].startsWith(QStringLiteral("doc_")));
    // The entry holds bare file names. The files themselves are under the chat's own attachments
    // folder, so the entry does not depend on the places they were picked from.
    for (const QString& name : entry->attachmentFilenames)
        EXPECT_TRUE(QFile::exists(chatsFolder() + "/" + chat->id() + "/attachments/" + name)) << name.toStdString();
    EXPECT_TRUE(model->pendingAttachments().empty()) << "sent from the composer";
    const auto request = chat->resumableChatRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->prompt, QStringLiteral("Use the attached files as context."));
    EXPECT_EQ(request->serverUserPrompt, QStringLiteral("[Attached files]"));
    EXPECT_EQ(request->attachmentFilenames, entry->attachmentFilenames);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); }));
    const QByteArray body = server.requests().front().body;
    EXPECT_TRUE(body.contains("Use the attached files as context."));
    // For a model without image input the picture is replaced by a note, while the document's text
    // is included in full.
    EXPECT_TRUE(body.contains("The image itself is not shown")) << "this model takes no images, yet it got one";
    EXPECT_TRUE(body.contains("Roses like sun."));
    EXPECT_EQ(lastProperties("chat_submitted").value(QStringLiteral("attachment_count")), 2);
    EXPECT_EQ(lastProperties("chat_submitted").value(QStringLiteral("prompt_length")), 0);
}

TEST_F(ChatSendPromptTests, APrivateCopyGoesOnceTheSentPromptSavedItIntoTheChat)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // One answer for each of the two sends below.
    scriptText(QStringLiteral("Planned."));
    scriptText(QStringLiteral("Noted."));
    // Must be set before the copy is made, so that the cache folder used for it lies inside the
    // test's temporary folder.
    testsupport::ScopedEnvironmentVariable cache("XDG_CACHE_HOME", environment.temp.filePath(QStringLiteral("cache")).toUtf8());
    const QString picked = environment.temp.filePath(QStringLiteral("Bulbs.txt"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Tulips in autumn.");
    file.close();
    const ChatAttachment::Document copy = ChatAttachmentCopies::importCopy(picked);
    // The same content twice: once as the app's private copy and once as the person's own file.
    // Only the first may be deleted after the send.
    model->addDocuments({copy, {picked, QStringLiteral("Bulbs.txt"), QStringLiteral("text/plain")}});

    EXPECT_EQ(send(QStringLiteral("Plan the bed")), true) << "sent with the text, the pending attachments stay";
    EXPECT_TRUE(QFile::exists(copy.path)) << "the copy was not part of that prompt";

    // A send is refused while a turn runs, so the first turn has to end before the attachments can
    // go out.
    EXPECT_TRUE(waitForTurnEnd());
    EXPECT_EQ(send(), true);

    const auto* entry = lastUserPrompt();
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->attachmentFilenames.size(), 2);
    for (const QString& name : entry->attachmentFilenames)
        EXPECT_TRUE(QFile::exists(chatsFolder() + "/" + chat->id() + "/attachments/" + name)) << name.toStdString();
    EXPECT_FALSE(QFile::exists(copy.path)) << "the private copy outlived its send";
    // The copy lies in a folder of its own, which has to go as well or empty folders would pile
    // up.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy.path).path())) << "its folder too";
    EXPECT_TRUE(QFile::exists(picked)) << "the person's own file is theirs";
}

TEST_F(ChatSendPromptTests, OnlyAttachmentsNoneOfWhichCanBeSavedAreRefusedWithASentence)
{
    // The file was never created, so saving it into the chat fails. No sign-in is set up either,
    // yet the message is about the files: the failed save is reported ahead of the missing
    // sign-in.
    model->addDocuments({{environment.temp.filePath(QStringLiteral("gone.txt")), QStringLiteral("gone.txt"),
                          QStringLiteral("text/plain")}});
    EXPECT_EQ(send(), false);

    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(), QStringLiteral("Could not attach those files. Please try again."));
    EXPECT_EQ(model->pendingAttachments().size(), 1u) << "the composer keeps what it held";
    EXPECT_EQ(count("chat_submitted"), 1) << "the submission was already recorded";
    EXPECT_FALSE(model->isProcessing());
    EXPECT_EQ(userPromptCount(), 0);
}

TEST_F(ChatSendPromptTests, SendsAreRefusedWhileATurnRunsOrAPausedRequestWaits)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptToolCallThenStall();
    // startTurn() goes past sendPrompt(), so it records no submission and adds no prompt entry.
    // That is why both counts at the end of this test can be exactly zero.
    startTurn(QStringLiteral("Plant tulips"));
    model->draft().setText(QStringLiteral("Plant roses"));
    EXPECT_FALSE(model->canSend());
    EXPECT_EQ(send(), false);
    EXPECT_TRUE(logged(QStringLiteral("sendPrompt rejected: a turn is already processing")));
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));

    // Replaces the request left by the manual pause with one that has another ID and reason, so
    // the checks below can show that the refused send did not touch it.
    chat->setResumableChatRequest(pausedRequest());
    const auto stored = chat->resumableChatRequest();
    EXPECT_FALSE(model->canSend());
    EXPECT_EQ(send(QStringLiteral("Plant roses")), false);
    EXPECT_TRUE(logged(QStringLiteral("sendPrompt rejected: a resumable request is pending")));
    ASSERT_TRUE(chat->resumableChatRequest());
    EXPECT_EQ(chat->resumableChatRequest()->id, stored->id);
    EXPECT_EQ(chat->resumableChatRequest()->pauseReason, Reason::networkRetriesExceeded);
    EXPECT_EQ(model->draft().text(), QStringLiteral("Plant roses"));
    EXPECT_EQ(count("chat_submitted"), 0);
    EXPECT_EQ(userPromptCount(), 0);
    // The pause was also noted in a store shared by the whole run, so it is cleared for the tests
    // that follow.
    UnreadChatsStore::shared().clearPause(chat->id());
}

TEST_F(ChatSendPromptTests, AnExplicitTextKeepsTheDraftClosesOpenCardsAndForgetsDeclinedOffers)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    scriptText(QStringLiteral("Planted."));
    chat->append(ConversationEntry::formCard(askingCard(QStringLiteral("colour")), duzudevi::Date::now(), false));
    IntegrationOfferStore::shared().decline(chat->id(), QStringLiteral("stripe"));
    model->draft().setText(QStringLiteral("Water them"));
    model->addImages({filledImage(qRgb(0, 200, 0))});

    // One emoji: four bytes in UTF-8 and two units in a QString, but a single character to a
    // reader.
    const QString rose = QString::fromUtf8("\xF0\x9F\x8C\xB9");
    // The spaces in front and the line break at the end are trimmed, while the space before the
    // rose stays.
    EXPECT_EQ(send(QStringLiteral("  Plant roses ") + rose + QStringLiteral("\n"), PromptOrigin::presetBottle), true);
    EXPECT_EQ(model->draft().text(), QStringLiteral("Water them"));
    EXPECT_EQ(model->pendingAttachments().size(), 1u);
    ASSERT_TRUE(waitForTurnEnd());
    // Checked again after the turn, since the composer could also be emptied when the turn ends
    // and not just when it starts.
    EXPECT_EQ(model->draft().text(), QStringLiteral("Water them"));
    EXPECT_EQ(model->pendingAttachments().size(), 1u);

    ASSERT_TRUE(lastUserPrompt());
    EXPECT_EQ(lastUserPrompt()->content, QStringLiteral("Plant roses ") + rose);
    const auto* card = chat->conversationHistory().front().as<ConversationEntry::FormCard>();
    ASSERT_TRUE(card);
    // The open card is closed without a response: the prompt moved the chat on, but it did not
    // answer the question.
    EXPECT_TRUE(card->isCompleted);
    EXPECT_FALSE(card->response);
    EXPECT_FALSE(IntegrationOfferStore::shared().isDeclined(chat->id(), QStringLiteral("stripe")));
    const QVariantMap submitted = lastProperties("chat_submitted");
    EXPECT_EQ(submitted.value(QStringLiteral("source")), QStringLiteral("preset_bottle"));
    // "Plant roses " has 12 characters and the rose is one more, which makes 13. QString::size()
    // would give 14.
    EXPECT_EQ(submitted.value(QStringLiteral("prompt_length")), 13) << "characters as a person counts them";
    EXPECT_EQ(submitted.value(QStringLiteral("attachment_count")), 0);
    // Counted before the prompt was added, so only the card is in it.
    EXPECT_EQ(submitted.value(QStringLiteral("conversation_entry_count")), 1);
    EXPECT_EQ(submitted.value(QStringLiteral("is_first_prompt_in_project")), false);
    EXPECT_EQ(submitted.value(QStringLiteral("provider")), QStringLiteral("premiumModels"));
    EXPECT_EQ(submitted.value(QStringLiteral("prompt_source")), QStringLiteral("built_in"));
    QVariantMap prompt = lastProperties("prompt_submitted");
    EXPECT_FALSE(prompt.contains(QStringLiteral("prompt_source")));
    // Whatever prompt_submitted carries must have the same value in chat_submitted. The reverse
    // does not hold: prompt_source is only in the latter.
    for (auto property = prompt.cbegin(); property != prompt.cend(); ++property)
        EXPECT_EQ(submitted.value(property.key()), property.value()) << property.key().toStdString();
}

TEST_F(ChatSendPromptTests, TheComposerHoldsAtMostFivePendingAttachments)
{
    struct Case {
        const char* name;
        int pending;
        int adding;
        int keptOfTheAdded;
    };
    // The number kept is the smaller of the added images and the free places out of five. With
    // three pending and four added, two places are free, so the images with red 10 and 11 stay and
    // those with 12 and 13 are dropped.
    for (const Case& limit : {Case{"none pending, six added", 0, 6, 5}, Case{"five pending", 5, 1, 0},
                              Case{"three pending, four added", 3, 4, 2}, Case{"nothing added", 2, 0, 0}}) {
        SCOPED_TRACE(limit.name);
        // Each case starts from an empty composer, as the view model is the same for all of them.
        model->setPendingAttachments({});
        std::vector<QImage> earlier(limit.pending, filledImage(qRgb(1, 1, 1)));
        model->addImages(earlier);
        std::vector<QImage> added;
        for (int index = 0; index < limit.adding; ++index)
            added.push_back(filledImage(qRgb(10 + index, 0, 0)));
        model->addImages(added);

        const auto& pending = model->pendingAttachments();
        ASSERT_EQ(pending.size(), std::size_t(limit.pending + limit.keptOfTheAdded));
        for (int index = 0; index < limit.keptOfTheAdded; ++index) {
            // The earlier images have red 1 and the added ones start at red 10, so the pixel shows
            // both which image it is and its place in the order.
            const auto& image = std::get<ChatAttachment::Image>(pending[limit.pending + index].value).image;
            EXPECT_EQ(image.pixel(0, 0), qRgb(10 + index, 0, 0)) << "the first of the added, in order";
        }
    }
    scriptToolCallThenStall();
    startTurn(QStringLiteral("Plant tulips"));
    // Emptied first, because the last case leaves two images behind and the list could not be
    // empty otherwise.
    model->setPendingAttachments({});
    model->addImages({filledImage(qRgb(1, 1, 1))});
    EXPECT_TRUE(model->pendingAttachments().empty()) << "nothing is added while a turn runs";
}

TEST_F(ChatSendPromptTests, ASignedOutHostedChatShowsTheSignInFailureAfterTheSubmission)
{
    model->draft().setText(QStringLiteral("Plant roses"));
    EXPECT_EQ(send(), false);

    ASSERT_TRUE(model->turnError());
    EXPECT_EQ(model->turnError()->message(), QStringLiteral("Sign in to your Tarnwick account in Accounts."));
    const auto events = analytics.client().events();
    QStringList names;
    for (const auto& event : events)
        names.append(event.name);
    // The order matters: the submission is recorded before the sign-in is checked, so a send that
    // fails there is still counted, followed by its failure.
    EXPECT_EQ(names, (QStringList{QStringLiteral("chat_submitted"), QStringLiteral("prompt_submitted"),
                                  QStringLiteral("chat_failed")}));
    const QVariantMap failed = lastProperties("chat_failed");
    EXPECT_EQ(failed.value(QStringLiteral("not_ready_reason")), QStringLiteral("signed_out"));
    EXPECT_FALSE(failed.contains(QStringLiteral("not_ready_detail")));
    EXPECT_EQ(model->draft().text(), QStringLiteral("Plant roses"));
    EXPECT_EQ(userPromptCount(), 0);
    EXPECT_FALSE(model->isProcessing());
    // The refusal comes before any request to the model, and the draft stays so the person can
    // send it again after signing in.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatSendPromptTests, AnOpenAIChatStartsItsTurnWithoutWaitingForTheHostedEndpoints)
{
    ChatModelPicks::shared().setPick(chat->id(), {duzudevi::AIProvider::openAI, QStringLiteral("gpt-6-luna")});
    // Unlike the signed-out hosted chat, this one reports a started turn and adds the prompt to
    // the chat.
    EXPECT_EQ(send(QStringLiteral("Plant roses")), true) << "signed out of the hosted models, yet the turn began";
    ASSERT_TRUE(lastUserPrompt());
    EXPECT_EQ(lastUserPrompt()->content, QStringLiteral("Plant roses"));
    EXPECT_EQ(lastProperties("chat_submitted").value(QStringLiteral("provider")), QStringLiteral("openAI"));
    ASSERT_TRUE(waitForTurnEnd());

    ASSERT_TRUE(model->turnError()) << "no OpenAI sign-in here";
    const auto failed = analytics.client().events(QStringLiteral("chat_failed"));
    ASSERT_EQ(failed.size(), 1);
    // The missing sign-in shows up inside the turn here, so the failure must not carry the error
    // type of a provider that was not ready before the start.
    EXPECT_NE(failed[0].properties.value(QStringLiteral("error_type")), QStringLiteral("provider_not_ready"));
}

TEST_F(ChatSendPromptTests, PromptsCountTheAccountsOrdinalAndAskForNotificationsOnlyOnce)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // The ordinal is counted for an account, so one has to be identified before the first prompt
    // is sent.
    ProductAnalyticsManager::identify({QStringLiteral("7"), QString(), std::nullopt}, std::nullopt);
    ChatViewModel::forgetNotificationPermissionAskForTesting();
    desktop->authorizationState = NotificationCenter::Authorization::notDetermined;
    // With no answer set, the request for permission fails. The test needs this to show that even
    // a failed question is not asked again.
    desktop->authorizationAnswer.reset();

    for (const int ordinal : {1, 2}) {
        SCOPED_TRACE(ordinal);
        scriptText(QStringLiteral("Planted."));
        EXPECT_EQ(send(QStringLiteral("Plant roses")), true);
        ASSERT_TRUE(waitForTurnEnd());
        const QVariantMap submitted = lastProperties("prompt_submitted");
        EXPECT_EQ(submitted.value(QStringLiteral("prompt_ordinal")), ordinal);
        EXPECT_EQ(submitted.value(QStringLiteral("is_first_prompt")), ordinal == 1);
        EXPECT_EQ(submitted.value(QStringLiteral("is_first_prompt_in_project")), ordinal == 1);
        // The question may come a moment after the turn has ended, so the first pass waits for it.
        // In the second pass the count is already 1 and the wait returns at once; a second
        // question would raise it to 2.
        testsupport::waitUntil([&] { return desktop->authorizationRequests > 0; });
    }
    EXPECT_EQ(desktop->authorizationRequests, 1) << "the question failed, yet the app's run asks only once";
    EXPECT_EQ(userPromptCount(), 2);
    // The identified account is shared by the whole run and must not be counted in later tests.
    ProductAnalyticsManager::reset();
}

} // namespace
} // namespace vosk::testing
