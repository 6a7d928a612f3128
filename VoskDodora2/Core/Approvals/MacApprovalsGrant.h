#pragma once

#include <QHashFunctions>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk::MacApprovals {

// One permission beyond a chat's own folders. Equal by kind, payload and
// variables as plain text: two spellings of one folder are two grants. A
// launch command's variables are kept as their names and a digest of names
// and values, never the values: a value may hold a token, and a grant is
// written to the app's files.
struct Grant {
    enum class Kind { folder, command, network, runCommand };

    Kind kind = Kind::network;
    // The folder's path or the command's exact text; empty for network.
    QString payload;
    // The names of the variables a launch command's file gives it, allowed
    // together with its text, in name order, and the SHA-256 digest (hex) of
    // the variables (VariablesDigest); both empty without variables and for
    // every other kind.
    QStringList variableNames = {};
    QString variablesDigest = {};

    // The agent may change files in this folder and in every folder inside it.
    static Grant folder(QString path) { return {Kind::folder, std::move(path)}; }
    // This exact command may run outside the sandbox.
    static Grant command(QString text) { return {Kind::command, std::move(text)}; }
    // The chat's commands may reach the network.
    static Grant network() { return {Kind::network, {}}; }
    // This exact launch command, with exactly these variables, may start
    // the app, in the sandbox as runs are: never leave for bash to run it
    // outside.
    static Grant runCommand(QString text, const QMap<QString, QString>& variables = {});
    // The same, as a file recorded it.
    static Grant runCommandWithDigest(QString text, QStringList variableNames, QString variablesDigest)
    {
        return {Kind::runCommand, std::move(text), std::move(variableNames), std::move(variablesDigest)};
    }

    bool hasVariables() const { return !variablesDigest.isEmpty(); }

    // The grant a per-chat approval string stands for: "network", "folder:"
    // and a path, "command:" and a command, "run:" and a launch command
    // without variables, "run-with-variables:" and the JSON object
    // RunCommandJson writes (an earlier app's, with the values, read as
    // well); none for the registry's other approvals or a damaged one.
    static std::optional<Grant> fromApproval(const QString& approval);
    // The per-chat approval string of the grant.
    QString approval() const;
    // The approval string as this app writes it: an earlier app's launch
    // grant that holds its variables' values gives the digest form; every
    // other string is given as it is.
    static QString approvalWithoutValues(const QString& approval);

    bool operator==(const Grant&) const = default;
};

inline size_t qHash(const Grant& grant, size_t seed = 0)
{
    return qHashMulti(seed, int(grant.kind), grant.payload);
}

} // namespace vosk::MacApprovals
