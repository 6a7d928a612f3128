#pragma once

#include <QHash>
#include <QString>

#include <mutex>

namespace vosk::ShellSessions {

// Where each writable root of the sandbox without a record of its own led
// when a command first used it (the temporary roots: at the app's launch).
// A command that can write a root's parent (a root under /tmp or $TMPDIR, or
// inside another chat's folder) can move the root away and leave a link in
// its place; resolving it again for the next command would bind what the link
// names writable, the home folder or "/" among them. So a root is resolved
// once and every later command is held to that.
class ResolvedRoots {
public:
    static ResolvedRoots& shared();

    struct Resolution {
        QString canonical; // empty when the folder does not exist
        QString refusal; // not empty when the folder now leads elsewhere
    };

    // The folder's canonical path, recorded the first time it is asked for;
    // later a refusal when it resolves to another path.
    Resolution resolve(const QString& folder);
    // Records the temporary roots as they resolve now, at the app's launch.
    void recordTemporaryRoots();

private:
    std::mutex m_mutex;
    QHash<QString, QString> m_canonicalByFolder;
};

} // namespace vosk::ShellSessions
