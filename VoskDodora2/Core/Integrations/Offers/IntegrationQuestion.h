#pragma once

#include "MCP/MCPElicitation.h"

#include <QString>
#include <QUuid>

namespace vosk {

// A question an MCP server puts to the person while one of its tools runs
// for a chat's agent: a form to fill in, or a page to open.
struct IntegrationQuestion {
    QUuid id;
    // The chat whose agent called the tool.
    QString chatID;
    QString integrationID;
    QString integrationName;
    duzudevi::MCPElicitation elicitation;
    // Whether the person opened the page of a url question.
    bool isPageOpened = false;

    bool operator==(const IntegrationQuestion&) const = default;

    // "<name> needs your answer".
    QString notificationTitle() const;
    // The server's message, or "Open the chat to answer." when it is empty.
    QString notificationBody() const;
};

} // namespace vosk
