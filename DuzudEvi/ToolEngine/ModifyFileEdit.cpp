/*
 * Works out the new text of a file for one edit request without touching the disk: the result is
 * either the edited text with a verb phrase, or a sentence saying why nothing changes. The file's
 * newline style is settled first, and the new content is converted to it before the action is
 * looked at. Replacing also searches for the old content, and tries a second time with CRLF breaks
 * if the first search finds nothing.
 */
#include "ToolEngine/ModifyFileEdit.h"

#include "Text/CanonicalTextSearch.h"

namespace duzudevi {

namespace {

using EditOutcome = std::variant<ModifyFileEdit, QString>;

const QString editLineFeed = QStringLiteral("\n");
const QString editCarriageReturnLineFeed = QStringLiteral("\r\n");

// CRLF when there is a line feed and every one follows a carriage return.
const QString& fileNewline(QStringView text)
{
    bool hasLineFeed = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] != u'\n')
            continue;
        // One bare line feed settles the answer, so a file with mixed endings counts as LF and new
        // content is not converted for it.
        if (index == 0 || text[index - 1] != u'\r')
            return editLineFeed;
        hasLineFeed = true;
    }
    return hasLineFeed ? editCarriageReturnLineFeed : editLineFeed;
}

// Every line break made CRLF; a lone carriage return stays as it is.
QString crlfForm(QString text)
{
    // Existing pairs are reduced to line feeds first; otherwise the second replacement would turn
    // "\r\n" into "\r\r\n".
    text.replace(editCarriageReturnLineFeed, editLineFeed);
    text.replace(editLineFeed, editCarriageReturnLineFeed);
    return text;
}

QString countedWord(qsizetype count, const QString& word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

EditOutcome replaceEdit(const QString& oldText, const ModifyFileEdit::Request& request, const QString& newContent,
                        const QString& path)
{
    if (!request.oldContent)
        return QStringLiteral("modify_file with action 'replace' requires old_content. %1 was not changed. To rewrite "
                              "the file in full, use action 'overwrite'.")
            .arg(path);
    const CanonicalTextSearch search(oldText);
    std::vector<CanonicalTextSearch::Range> matches = search.occurrences(*request.oldContent);
    QString replacement = newContent;
    // Content written with bare line feeds still finds its lines in a file that has CRLF ones.
    if (matches.empty() && oldText.contains(editCarriageReturnLineFeed)) {
        matches = search.occurrences(crlfForm(*request.oldContent));
        // Starts from the request's own content because newContent was converted only if the whole
        // file is CRLF. In a mixed file the match was found in CRLF form, so its replacement takes
        // that form too.
        replacement = crlfForm(request.newContent);
    }
    if (matches.empty())
        return QStringLiteral("old_content was not found in %1 (%2). The file was not changed. Read it again and "
                              "anchor on text it actually contains.")
            .arg(path, ModifyFileEdit::textSummary(oldText));
    const qsizetype count = qsizetype(matches.size());
    // Several matches are refused unless replace_all is set. With 3 matches the sentence speaks of
    // "2 places", since one of the three is presumably the one meant.
    if (count > 1 && !request.replaceAll)
        return QStringLiteral("old_content matches %1 times in %2. The file was not changed, because replacing every "
                              "match would edit %3 you may not have meant. Include more surrounding context so it "
                              "matches once, or pass replace_all: true.")
            .arg(QString::number(count), path, countedWord(count - 1, QStringLiteral("place")));
    return ModifyFileEdit{CanonicalTextSearch::replacing(oldText, matches, replacement),
                          QStringLiteral("Replaced %1 in").arg(countedWord(count, QStringLiteral("occurrence")))};
}

} // namespace

EditOutcome ModifyFileEdit::apply(const QString& oldText, const Request& request, const QString& path)
{
    // The reference is bound to one of the two constants above, so it stays valid for the whole
    // call.
    const QString& newline = fileNewline(oldText);
    const QString newContent = newline == editCarriageReturnLineFeed ? crlfForm(request.newContent) : request.newContent;
    if (request.action == u"overwrite")
        return ModifyFileEdit{newContent, QStringLiteral("Overwrote")};
    if (request.action == u"append")
        return ModifyFileEdit{oldText + newline + newContent, QStringLiteral("Appended to")};
    if (request.action == u"prepend")
        return ModifyFileEdit{newContent + newline + oldText, QStringLiteral("Prepended to")};
    if (request.action == u"replace")
        return replaceEdit(oldText, request, newContent, path);
    return QStringLiteral("Unknown action '%1'. %2 was not changed. Use replace, overwrite, append, or prepend.")
        .arg(request.action, path);
}

QString ModifyFileEdit::textSummary(QStringView text)
{
    // A final line feed counts as starting another line: "a\n" gives 2 here, while
    // NumberedTextPage::lineCount gives 1 for it.
    const qsizetype lines = text.isEmpty() ? 0 : text.count(u'\n') + 1;
    return QStringLiteral("%1 lines, %2 bytes").arg(lines).arg(text.toUtf8().size());
}

} // namespace duzudevi
