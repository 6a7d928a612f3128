/*
 * Checks the pure mapping from a snapshot of the page's state to what the page shows: its content,
 * the controls on either side, whether the code can be edited and whether the back button is
 * hidden. Layout::of takes the snapshot by value of its fields alone, so no widget, file or event
 * loop is needed. A separate test covers which file names count as Markdown.
 */
#include "Screens/FileDetail/ProjectFileTextLayout.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_text_layout_tests {
namespace {

using Layout = ProjectFileTextLayout;
using Load = Layout::Load;
using Content = Layout::Content;
using Control = Layout::Control;

struct Case {
    const char* name;
    Layout::Snapshot snapshot;
    Content content;
    QList<Control> leading;
    QList<Control> trailing;
};

// Members left out of a designated initializer keep their defaults, so these helpers and the rows
// below name only what matters to the case.
Layout::Snapshot loaded(bool isSheetRoot = false)
{
    return {.load = Load::loaded, .isSheetRoot = isSheetRoot};
}

Layout::Snapshot markdown(bool fits = true)
{
    return {.load = Load::loaded, .isMarkdown = true, .fitsRenderedMarkdown = fits};
}

TEST(ProjectFileTextLayout, ShowsTheContentAndTheControlsOfEachState)
{
    // The lists are compared in order as well as by content. In a sheet, for example, Close must
    // come before the pencil, and both stand on the leading side, whereas a pushed page has Edit
    // as text on the trailing side.
    const Case cases[] = {
        {"loading", {.load = Load::loading}, Content::loading, {}, {}},
        {"loading in a sheet offers only Close", {.load = Load::loading, .isSheetRoot = true}, Content::loading, {Control::close}, {}},
        {"a failed read offers no Edit", {.load = Load::failed}, Content::failed, {}, {}},
        {"no text offers no Edit", {.load = Load::notText, .isSheetRoot = true}, Content::notText, {Control::close}, {}},
        {"a text offers Edit as text", loaded(), Content::code, {}, {Control::editText}},
        {"a sheet's text offers Close and the pencil", loaded(true), Content::code, {Control::close, Control::editSymbol}, {}},
        {"Markdown renders, with the picker", markdown(), Content::renderedMarkdown, {}, {Control::markdownPicker, Control::editText}},
        {"Markdown as source", {.load = Load::loaded, .isMarkdown = true, .fitsRenderedMarkdown = true, .showsMarkdownSource = true},
         Content::code, {}, {Control::markdownPicker, Control::editText}},
        {"Markdown above the cap is source, without the picker", markdown(false), Content::code, {}, {Control::editText}},
        {"editing Markdown shows its source and hides the picker",
         {.load = Load::loaded, .isMarkdown = true, .fitsRenderedMarkdown = true, .isEditing = true}, Content::code,
         {Control::leaveBack}, {Control::save}},
        {"editing in a sheet leaves by Close", {.load = Load::loaded, .isSheetRoot = true, .isEditing = true}, Content::code,
         {Control::leaveClose}, {Control::save}},
        {"saving shows the spinner", {.load = Load::loaded, .isEditing = true, .isSaving = true}, Content::code, {Control::leaveBack},
         {Control::savingSpinner}},
    };
    for (const Case& test : cases) {
        const Layout layout = Layout::of(test.snapshot);
        EXPECT_EQ(layout.content, test.content) << test.name;
        EXPECT_EQ(layout.leading, test.leading) << test.name;
        EXPECT_EQ(layout.trailing, test.trailing) << test.name;
    }
}

TEST(ProjectFileTextLayout, EditsOnlyInEditModeWhileNoSaveRunsAndHidesTheBackControlThen)
{
    struct Mode {
        bool isEditing;
        bool isSaving;
        bool isCodeEditable;
    };
    // Saving without editing is left out, as a save is made from edit mode. While a save runs the
    // code is locked, but the back button stays hidden, since that follows isEditing alone.
    for (const Mode mode : {Mode{false, false, false}, Mode{true, false, true}, Mode{true, true, false}}) {
        const Layout layout = Layout::of({.load = Load::loaded, .isEditing = mode.isEditing, .isSaving = mode.isSaving});
        EXPECT_EQ(layout.isCodeEditable, mode.isCodeEditable) << mode.isEditing << mode.isSaving;
        EXPECT_EQ(layout.hidesBackButton, mode.isEditing) << mode.isEditing << mode.isSaving;
    }
}

TEST(ProjectFileTextLayout, KnowsMarkdownByItsExtensionInAnyCase)
{
    // Only the part after the last dot counts, so "dotted.name.md" is Markdown.
    for (const char* name : {"README.md", "notes.MD", "a.markdown", "b.Mdown", "c.mkd", "d.MKDN", "dotted.name.md"})
        EXPECT_TRUE(Layout::isMarkdownFileName(QString::fromUtf8(name))) << name;
    // The near misses: a name without a dot ("md", "amd"), nothing before the dot (".md"),
    // Markdown that is not the last extension ("a.md.txt"), and longer extensions that merely
    // contain or end in "md" ("a.mdx", "a.rmd").
    for (const char* name : {"md", ".md", "README", "a.mdx", "a.md.txt", "amd", "a.rmd"})
        EXPECT_FALSE(Layout::isMarkdownFileName(QString::fromUtf8(name))) << name;
}

} // namespace
} // namespace vosk::project_file_text_layout_tests
