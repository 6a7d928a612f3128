/*
 * Builds the description of the bash tool that the model reads: its name, what it does and the
 * schema of its arguments. The code here enforces nothing; the texts promise behavior that lives
 * in the code running the commands, so a change of a limit, a folder rule or a permission there
 * has to be repeated here. Some facts stand in both the argument texts and the main description
 * and must agree with each other.
 */
#include "Core/Shell/ShellSessions.h"

namespace vosk::ShellSessions {

namespace {

// Gives one schema entry with a type and a description. The type must be a JSON Schema type name,
// as it is passed through unchecked.
duzudevi::Json property(const char* type, const char* description)
{
    return {{"type", type}, {"description", description}};
}

} // namespace

duzudevi::Json bashDefinition()
{
    // The wording has counterparts in code. A cd does not carry over because commandScript begins
    // each script with its own cd to the folder. The 15 seconds of run_in_background are startWait
    // in the background commands, and timeout does not apply there because startInBackground takes
    // none. The background_process named here is the tool that takes the returned process id.
    const duzudevi::Json properties = {
        {"command", property("string", "The command, as bash -c runs it. Each call starts afresh, in the project's folder, or the scratchpad in a chat that is not in a project: a cd or an export does not carry over to the next call.")},
        {"timeout", property("integer", "Seconds to wait for the command before stopping it: 120 when left out, at most 600.")},
        {"run_in_background", property("boolean", "true to start the command and return without waiting for it to end, for a command that never ends on its own, such as a dev server or a watcher, and only for those. It keeps running between your rounds and after your turn, until background_process stops it, the chat is deleted or the app quits. The call returns once the command listens on a port or ends, or after 15 seconds, with its process id and what it printed so far. timeout does not apply.")},
        {"network", property("boolean", "true for a command that needs the internet. The first time in a chat the user is asked whether the chat's commands may use the network, and the call waits for their answer; once they allow it, every command in this chat has the network (no need to pass this again), still writing only in this chat's folders. If they do not allow it, that stands until they write again.")},
        {"unconfined", property("boolean", "true to run this command without the sandbox, writing anywhere, for a command that must write outside this chat's folders, or that the sandbox stopped for a write. Not for the network: use network. The user is asked for this command, and the call waits for their answer; if they do not allow it, that stands until they write again.")},
        {"reason", property("string", "With network or unconfined: why, in a short sentence for the user (Installs the packages package.json lists).")},
    };
    // Only command is required by the schema. That network and unconfined come with a reason is
    // asked for in the texts alone, so a call without one still fits the schema. The output limit
    // of 30,000 characters is also stated in the background_process description, so the two texts
    // should be changed together.
    return {{"name", "bash"},
            {"description",
             "Run a command on this computer with bash, as the user, in their own login shell's environment: their PATH "
             "and the toolchains they installed (Node, Python, Ruby, Go, Rust and so on). Every call starts afresh in the "
             "project's folder, or in the chat's scratchpad in a chat that is not in a project: a cd or an export does not "
             "carry over. It runs confined: it reads any file, writes only in this chat's folders (the project's folder, "
             "the folders it uses and the scratchpad) and the temporary folders, never in .git, .codex, .agents or .aws, "
             "and has no network, localhost included, until the user lets the chat's commands use it. A command that "
             "needs the network (installing packages, downloading, curl, git push, a server to open) runs with network "
             "true and a reason: the user is asked once, and from then on every command in this chat has the network, "
             "still confined otherwise. A command that must write anywhere else, or that the sandbox stopped for a write "
             "(Read-only file system or Operation not permitted), runs with unconfined true and a reason, which asks the "
             "user for that command. The call waits for the command and returns its exit code and its output, stdout and "
             "stderr together (past 30,000 characters, its start and its end); a command still running at its timeout "
             "is stopped, with everything it started, and so is anything a finished command left running. A command "
             "that never ends on its own, such as a dev server or a watcher, runs with run_in_background, never without "
             "it. Use the app's git tools for git, and the file tools to read, search and edit files."},
            {"input_schema", {{"type", "object"}, {"properties", properties}, {"required", {"command"}}}}};
}

} // namespace vosk::ShellSessions
