#pragma once

#include <QCoroTask>
#include <QString>

namespace vosk {

// What the outside-write approval asks the person: may the chat change files
// in this folder (the access request's "folderWrite" target)?
struct FolderWriteQuestion {
    QString chatID;
    // The canonical path, which any permission given is recorded under.
    QString path;
    // The path as the person reads it, with "~" for the home folder.
    QString displayPath;
    // The phrase the answer's sentence for the agent names: "changing files in " and the display path.
    QString subject;
};

// How the person answered.
struct FolderWriteAnswer {
    enum class Kind {
        allowed,       // Allow: for this chat only
        allowedAlways, // Always Allow: for every chat of the project, or of chats outside projects
        refused,       // any other answer: declined, unanswered, withdrawn, busy, declined before
    };

    Kind kind = Kind::refused;
    // For refused: the answer's sentence for the agent about the question's subject.
    QString sentenceForAgent;
};

// Puts a folder question to the person and waits for the answer: the
// access request store, asked for the chat with outsideTurn not set. Called
// on the main thread; resumes exactly once.
class FolderWriteAsker {
public:
    virtual ~FolderWriteAsker() = default;
    virtual QCoro::Task<FolderWriteAnswer> ask(FolderWriteQuestion question) = 0;
};

} // namespace vosk
