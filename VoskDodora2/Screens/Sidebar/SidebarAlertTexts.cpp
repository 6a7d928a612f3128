/*
 * Composes the wording of the removal questions from names, counts and whether a chat belongs to a
 * project. The selection question is put together from up to three independent sentences, while
 * the questions about a single item use fixed patterns. The locale shapes digits and the joining
 * of lists; the surrounding words stay English. Nothing here reads or changes stored data.
 */
#include "Screens/Sidebar/SidebarAlertTexts.h"

#include <algorithm>

namespace vosk::SidebarAlertTexts {

namespace {

QString curlyQuoted(const QString& text)
{
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

// The names, each in curly quotes, joined as the locale lists things.
QString quotedList(const QStringList& names, const QLocale& locale)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names)
        quoted.append(curlyQuoted(name));
    return locale.createSeparatedList(quoted);
}

// "Project" or "Chat" after its count, with an "s" unless the count is one.
QString counted(qsizetype count, const QString& noun, const QLocale& locale)
{
    // One gives "1 Chat" and three give "3 Chats"; zero takes the plural too.
    return locale.toString(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString projectsSentence(const QStringList& names, const QLocale& locale)
{
    // Verb, pronouns and nouns all hang on this one test, so a change to the sentence has to read
    // well in both forms. The caller leaves the sentence out when there are no names.
    const bool one = names.size() == 1;
    return quotedList(names, locale) + u' ' + (one ? QStringLiteral("leaves") : QStringLiteral("leave"))
        + QStringLiteral(" the list. ")
        + (one ? QStringLiteral("Its folder stays") : QStringLiteral("Their folders stay")) + QStringLiteral(" where ")
        + (one ? QStringLiteral("it is") : QStringLiteral("they are")) + QStringLiteral(" with all ")
        + (one ? QStringLiteral("its") : QStringLiteral("their")) + QStringLiteral(" files, and ")
        + (one ? QStringLiteral("its") : QStringLiteral("their"))
        + QStringLiteral(" chats come back when the folder is opened again.");
}

QString chatsSentence(const std::vector<NamedChat>& chats, const QLocale& locale)
{
    QStringList titles;
    titles.reserve(qsizetype(chats.size()));
    for (const NamedChat& chat : chats)
        titles.append(chat.title);
    return quotedList(titles, locale) + QStringLiteral(" and ")
        + (chats.size() == 1 ? QStringLiteral("its transcript") : QStringLiteral("their transcripts"))
        + QStringLiteral(" will be deleted.");
}

bool anyInProject(const std::vector<NamedChat>& chats)
{
    return std::any_of(chats.begin(), chats.end(), [](const NamedChat& chat) { return chat.hasProject; });
}

} // namespace

QString removeProjectMessage(const QString& projectName)
{
    return u'"' + projectName + u'"'
        + QStringLiteral(" leaves the list. Its folder stays where it is with all its files, and its chats come back "
                         "when you open the folder again.");
}

QString deleteChatMessage(const NamedChat& chat)
{
    QString message = curlyQuoted(chat.title) + QStringLiteral(" and its transcript will be deleted.");
    // The project's files are mentioned only for a chat that has a project, since a loose chat has
    // none to reassure about.
    if (chat.hasProject)
        message += QStringLiteral(" The project's files are not affected.");
    return message;
}

QString selectionTitle(qsizetype projectCount, qsizetype chatCount, const QLocale& locale)
{
    // A single item of one kind gets a title without a number. No projects and one chat give
    // "Delete Chat?", and no projects with three chats give "Delete 3 Chats?". Once both kinds are
    // present each is counted, even a single one: two projects and one chat give "Remove 2
    // Projects and Delete 1 Chat?".
    if (projectCount == 0)
        return chatCount == 1 ? QStringLiteral("Delete Chat?")
                              : QStringLiteral("Delete ") + counted(chatCount, QStringLiteral("Chat"), locale) + u'?';
    if (chatCount == 0)
        return projectCount == 1
            ? QStringLiteral("Remove Project?")
            : QStringLiteral("Remove ") + counted(projectCount, QStringLiteral("Project"), locale) + u'?';
    return QStringLiteral("Remove ") + counted(projectCount, QStringLiteral("Project"), locale)
        + QStringLiteral(" and Delete ") + counted(chatCount, QStringLiteral("Chat"), locale) + u'?';
}

QString selectionMessage(const QStringList& projectNames, const std::vector<NamedChat>& chats, const QLocale& locale)
{
    // Each sentence joins only if it applies, so an empty selection gives an empty text.
    QStringList sentences;
    if (!projectNames.isEmpty())
        sentences.append(projectsSentence(projectNames, locale));
    if (!chats.empty())
        sentences.append(chatsSentence(chats, locale));
    // One chat with a project is enough to add this sentence, but its wording goes by the number
    // of all chats. Two chats of which one has a project give "No project's files are affected."
    if (anyInProject(chats))
        sentences.append(chats.size() == 1 ? QStringLiteral("The project's files are not affected.")
                                           : QStringLiteral("No project's files are affected."));
    return sentences.join(u' ');
}

} // namespace vosk::SidebarAlertTexts
