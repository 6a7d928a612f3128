/*
 * Derives the page's content and the controls of its bar from a snapshot, without keeping any
 * state. Editing is decided first and replaces the usual controls; otherwise the load state, the
 * Markdown flags and the place in a sheet choose them.
 */
#include "Screens/FileDetail/ProjectFileTextLayout.h"

#include <QStringList>

namespace vosk {

namespace {

ProjectFileTextLayout::Content textPageContentOf(const ProjectFileTextLayout::Snapshot& snapshot)
{
    using Load = ProjectFileTextLayout::Load;
    using Content = ProjectFileTextLayout::Content;
    switch (snapshot.load) {
    case Load::loading:
        return Content::loading;
    case Load::failed:
        return Content::failed;
    case Load::notText:
        return Content::notText;
    case Load::loaded:
        break;
    }
    const bool rendersMarkdown = snapshot.isMarkdown && snapshot.fitsRenderedMarkdown;
    // Editing wins over the rendering, since the text can be changed only as code.
    return rendersMarkdown && !snapshot.showsMarkdownSource && !snapshot.isEditing ? Content::renderedMarkdown : Content::code;
}

} // namespace

ProjectFileTextLayout ProjectFileTextLayout::of(const Snapshot& snapshot)
{
    ProjectFileTextLayout layout;
    layout.content = textPageContentOf(snapshot);
    layout.hidesBackButton = snapshot.isEditing;
    layout.isCodeEditable = snapshot.isEditing && !snapshot.isSaving;
    if (snapshot.isEditing) {
        layout.leading = {snapshot.isSheetRoot ? Control::leaveClose : Control::leaveBack};
        layout.trailing = {snapshot.isSaving ? Control::savingSpinner : Control::save};
        return layout;
    }
    if (snapshot.isSheetRoot)
        layout.leading.append(Control::close);
    if (snapshot.load != Load::loaded)
        return layout;
    // The picker only where there is a rendering to switch to.
    if (snapshot.isMarkdown && snapshot.fitsRenderedMarkdown)
        layout.trailing.append(Control::markdownPicker);
    // In a sheet a loaded Markdown file that fits gets close and editSymbol leading and
    // markdownPicker trailing; on a pushed page leading stays empty and trailing holds
    // markdownPicker, then editText.
    if (snapshot.isSheetRoot)
        layout.leading.append(Control::editSymbol);
    else
        layout.trailing.append(Control::editText);
    return layout;
}

bool ProjectFileTextLayout::isMarkdownFileName(const QString& fileName)
{
    static const QStringList extensions{"md", "markdown", "mdown", "mkd", "mkdn"};
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // The dot must not come first: "README.MD" has it at 6 and matches, while ".md" has it at 0
    // and does not. A name without a dot gives -1.
    return dot > 0 && extensions.contains(fileName.mid(dot + 1).toLower());
}

} // namespace vosk
