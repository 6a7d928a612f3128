#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vosk {

class IntegrationQuestionStore;
class WorkspaceBarStack;

// A chat's questions from MCP servers among the workspace's bars: the bar
// for the chat's first open question, its form as a sheet over the window,
// and the store told that questions are shown while the bars live.
namespace IntegrationQuestionWiring {

// The id of the chat's first open question.
std::function<std::optional<QString>()> questionID(QString chatID, IntegrationQuestionStore& store);

// The bar for the question with the id, while it is the chat's first.
std::function<QWidget*(const QString& questionID, std::function<void()> onAnswer)> bar(QString chatID,
                                                                                      IntegrationQuestionStore& store);

// Opens the form of the question with the id over the window, when it is still the chat's first.
std::function<void(const QString& questionID)> answer(QString chatID, IntegrationQuestionStore& store, QWidget* window);

// The bars follow the chat's questions from now on, and the store counts
// them as a presenter while they live.
void follow(WorkspaceBarStack& bars, QString chatID, IntegrationQuestionStore& store);

} // namespace IntegrationQuestionWiring

} // namespace vosk
