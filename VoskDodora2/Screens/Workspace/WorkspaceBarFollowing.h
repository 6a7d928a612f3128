#pragma once

#include "Screens/Workspace/WorkspaceBarStack.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vosk::WorkspaceBarFollowing {

// The chat's bars take the source's value for one of their inputs each time
// the store announces a change for the chat (its signal carries the chat's id).
template <class Store, class Changed>
void followChat(WorkspaceBarStack& bars, Store& store, Changed changed, QString chatID,
                std::optional<QString> WorkspaceBarStack::Inputs::*input,
                std::function<std::optional<QString>()> source)
{
    QObject::connect(&store, changed, &bars, [&bars, chatID, input, source](const QString& changedChat) {
        if (changedChat != chatID)
            return;
        WorkspaceBarStack::Inputs inputs = bars.inputs();
        inputs.*input = source();
        bars.setInputs(std::move(inputs));
    });
}

} // namespace vosk::WorkspaceBarFollowing
