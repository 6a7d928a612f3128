/*
 * Carries a chat's first open question from the store to a bar and, once the person chooses to
 * answer, to a form. The three closures share no state but the store: questionID gives out an id,
 * and bar and answer take an id back and check it against the store before they build anything.
 */
#include "Screens/Workspace/IntegrationQuestionWiring.h"

#include "Core/Integrations/Offers/IntegrationQuestionStore.h"
#include "Screens/Integrations/IntegrationQuestionBar.h"
#include "Screens/Integrations/IntegrationQuestionForm.h"
#include "Screens/Integrations/IntegrationPresence.h"
#include "Screens/Workspace/WorkspaceBarFollowing.h"

#include <QPointer>

namespace vosk::IntegrationQuestionWiring {

namespace {

// Finds the question only while it heads the chat's queue. With questions A and B waiting, A's id
// finds A and B's id finds nothing; once A is gone, B's id finds B and A's id finds nothing.
std::optional<IntegrationQuestionStore::Question> firstWithID(const IntegrationQuestionStore& store,
                                                               const QString& chatID, const QString& id)
{
    std::optional<IntegrationQuestionStore::Question> first = store.question(chatID);
    if (!first || first->id.toString() != id)
        return std::nullopt;
    return first;
}

} // namespace

std::function<std::optional<QString>()> questionID(QString chatID, IntegrationQuestionStore& store)
{
    QPointer<IntegrationQuestionStore> held(&store);
    return [held, chatID]() -> std::optional<QString> {
        const std::optional<IntegrationQuestionStore::Question> first = held ? held->question(chatID) : std::nullopt;
        return first ? std::optional(first->id.toString()) : std::nullopt;
    };
}

std::function<QWidget*(const QString&, std::function<void()>)> bar(QString chatID, IntegrationQuestionStore& store)
{
    QPointer<IntegrationQuestionStore> held(&store);
    return [held, chatID](const QString& id, std::function<void()> onAnswer) -> QWidget* {
        const auto question = held ? firstWithID(*held, chatID, id) : std::nullopt;
        // An outdated id or a store that is gone gives an empty widget, never null.
        if (!question)
            return new QWidget;
        return new IntegrationQuestionBar(*question, std::move(onAnswer), *held);
    };
}

std::function<void(const QString&)> answer(QString chatID, IntegrationQuestionStore& store, QWidget* window)
{
    QPointer<IntegrationQuestionStore> held(&store);
    // The closure may be called long after it was made, so the window is guarded too. If it is
    // gone by then, the form opens without a parent.
    QPointer<QWidget> shownOver(window);
    return [held, chatID, shownOver](const QString& id) {
        const auto question = held ? firstWithID(*held, chatID, id) : std::nullopt;
        if (!question)
            return;
        auto* form = new IntegrationQuestionForm(*question, *held, QTimeZone::systemTimeZone(),
                                                 shownOver ? shownOver->window() : nullptr);
        // Nothing here keeps the form, and open() returns at once, so the form has to delete
        // itself when it closes.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->open();
    };
}

void follow(WorkspaceBarStack& bars, QString chatID, IntegrationQuestionStore& store)
{
    // Made before the bars start to follow and parented to them, so it lasts as long as they do.
    new IntegrationPresence(store, &bars);
    WorkspaceBarFollowing::followChat(bars, store, &IntegrationQuestionStore::queuesChanged, chatID,
                                      &WorkspaceBarStack::Inputs::integrationQuestionID, questionID(chatID, store));
}

} // namespace vosk::IntegrationQuestionWiring
