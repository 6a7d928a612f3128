/*
 * Puts the verb that leads a tool's title into its running or finished form. verbPhrase cuts out
 * the first word, lowers its case and asks verbForms, which looks in a table of written-out forms
 * and then applies spelling rules to a set of known verbs. A word found in neither leaves the
 * title's wording alone. The tables are constant and in lower case, so a lookup matches only a
 * lower-case word.
 */
#include "Core/Integrations/AgentTools/IntegrationVerbs.h"

#include <QChar>
#include <QHash>
#include <QSet>

namespace vosk::IntegrationTools {

namespace {

// Function-local statics: made once, thread-safely, on first use.
const QHash<QString, VerbForms>& irregularVerbs()
{
    // Each entry is the running form, then the finished one. Regular verbs such as "fetch" and
    // "upload" stand here too; knownVerbs lacks them, so without their entry they would count as
    // unknown.
    static const QHash<QString, VerbForms> verbs{
        {"get", {"getting", "got"}},          {"find", {"finding", "found"}},
        {"read", {"reading", "read"}},        {"run", {"running", "ran"}},
        {"send", {"sending", "sent"}},        {"write", {"writing", "wrote"}},
        {"make", {"making", "made"}},         {"set", {"setting", "set"}},
        {"put", {"putting", "put"}},          {"build", {"building", "built"}},
        {"begin", {"beginning", "began"}},    {"take", {"taking", "took"}},
        {"give", {"giving", "gave"}},         {"show", {"showing", "showed"}},
        {"do", {"doing", "did"}},             {"draw", {"drawing", "drew"}},
        {"fetch", {"fetching", "fetched"}},   {"search", {"searching", "searched"}},
        {"upload", {"uploading", "uploaded"}}, {"download", {"downloading", "downloaded"}},
        {"see", {"seeing", "saw"}},
    };
    return verbs;
}

const QSet<QString>& knownVerbs()
{
    // Verbs whose forms follow from their spelling. One that doubles its last letter must also be
    // in doublingVerbs, or "stop" would give "stoping".
    static const QSet<QString> verbs{
        "add",      "append",   "archive",   "assign",    "attach",   "call",      "cancel",   "change",
        "check",    "clear",    "close",     "comment",   "complete", "compute",   "copy",     "count",
        "create",   "delete",   "deploy",    "describe",  "disable",  "duplicate", "edit",     "enable",
        "execute",  "export",   "generate",  "import",    "insert",   "invite",    "label",    "link",
        "list",     "load",     "lock",      "look",      "mark",     "merge",     "move",     "open",
        "post",     "preview",  "publish",   "query",     "remove",   "rename",    "reply",    "request",
        "resolve",  "restore",  "retrieve",  "save",      "schedule", "share",     "start",    "stop",
        "submit",   "summarize", "summarise", "sync",     "tag",      "track",     "transfer", "trigger",
        "unassign", "unlink",   "unlock",    "update",    "upsert",   "validate",  "view",     "visit",
        "ask",      "fork",     "install",   "invoke",    "parse",    "plan",      "process",  "rate",
        "render",   "reset",    "review",    "scan",      "snapshot", "translate", "watch",    "pin",
        "unpin",    "drop",     "ship",      "map",       "chat",     "log",
    };
    return verbs;
}

const QSet<QString>& doublingVerbs()
{
    // Consulted only for words that passed the knownVerbs check, so a verb added here alone has no
    // effect.
    static const QSet<QString> verbs{"stop", "plan", "tag", "submit", "unpin", "pin",
                                     "drop", "ship", "map", "chat",   "log",   "scan"};
    return verbs;
}

bool isVowel(QChar letter)
{
    return QStringView(u"aeiou").contains(letter);
}

QString unchangedPhrase(const QString& title, bool finished)
{
    return finished ? title : title + QStringLiteral("...");
}

bool startsUpperCase(const QString& word)
{
    // The word must not be empty. A character stored as a surrogate pair is joined first, since
    // half of a pair has no case of its own.
    const char32_t first = word.at(0).isHighSurrogate() && word.size() > 1
        ? QChar::surrogateToUcs4(word.at(0), word.at(1))
        : word.at(0).unicode();
    return QChar::isUpper(first);
}

} // namespace

std::optional<VerbForms> verbForms(const QString& word)
{
    // Written-out forms win: a verb in both tables takes its forms from here.
    if (const auto irregular = irregularVerbs().constFind(word); irregular != irregularVerbs().cend())
        return *irregular;
    if (!knownVerbs().contains(word))
        return std::nullopt;
    const QString stem = word.chopped(1);
    // "create" drops its e before "ing" and only adds a d: "creating", "created".
    if (word.endsWith(u'e') && !word.endsWith(u"ee"))
        return VerbForms{stem + QStringLiteral("ing"), word + u'd'};
    // A y after a consonant becomes "ied": "copy" gives "copying" and "copied". In "deploy" a
    // vowel precedes the y, so it falls through to "deployed".
    if (word.endsWith(u'y') && word.size() > 1 && !isVowel(word.at(word.size() - 2)))
        return VerbForms{word + QStringLiteral("ing"), stem + QStringLiteral("ied")};
    if (doublingVerbs().contains(word)) {
        // "plan" gives "planning" and "planned".
        const QChar last = word.back();
        return VerbForms{word + last + QStringLiteral("ing"), word + last + QStringLiteral("ed")};
    }
    return VerbForms{word + QStringLiteral("ing"), word + QStringLiteral("ed")};
}

QString verbPhrase(const QString& title, bool finished)
{
    // Only spaces are skipped, not tabs. They are dropped from the phrase when the verb is known,
    // but stay in a title returned unchanged.
    qsizetype start = 0;
    while (start < title.size() && title.at(start) == u' ')
        ++start;
    // Covers the empty title as well, and ensures that the word below has a first character for
    // startsUpperCase to read.
    if (start == title.size())
        return unchangedPhrase(title, finished);
    const qsizetype space = title.indexOf(u' ', start);
    const QString word = space < 0 ? title.mid(start) : title.mid(start, space - start);
    const QString rest = space < 0 ? QString() : title.mid(space + 1);
    const std::optional<VerbForms> forms = verbForms(word.toLower());
    if (!forms)
        return unchangedPhrase(title, finished);
    QString phrase = finished ? forms->finished : forms->running;
    // Only the first letter's case is carried over: "CREATE issue" becomes "Creating issue...".
    if (startsUpperCase(word))
        phrase[0] = phrase.at(0).toUpper();
    // A lone verb gets no trailing space: "Sync" becomes "Syncing...".
    if (!rest.isEmpty())
        phrase += u' ' + rest;
    return finished ? phrase : phrase + QStringLiteral("...");
}

} // namespace vosk::IntegrationTools
