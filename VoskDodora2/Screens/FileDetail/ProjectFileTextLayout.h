#pragma once

#include <QList>
#include <QString>

namespace vosk {

// What the page of a project text file shows and which controls its bar
// holds, worked out from its state alone.
struct ProjectFileTextLayout {
    enum class Load { loading, loaded, notText, failed };
    enum class Content { loading, failed, notText, renderedMarkdown, code };
    enum class Control {
        // Not editing.
        close,
        editSymbol,
        editText,
        markdownPicker,
        // Editing.
        leaveClose,
        leaveBack,
        save,
        savingSpinner,
    };

    struct Snapshot {
        Load load = Load::loading;
        // The file's extension is a Markdown one.
        bool isMarkdown = false;
        // The text is small enough to be rendered.
        bool fitsRenderedMarkdown = false;
        bool showsMarkdownSource = false;
        bool isSheetRoot = false;
        bool isEditing = false;
        bool isSaving = false;
    };

    Content content = Content::loading;
    QList<Control> leading;
    QList<Control> trailing;
    bool hidesBackButton = false;
    bool isCodeEditable = false;

    static ProjectFileTextLayout of(const Snapshot& snapshot);
    // "md", "markdown", "mdown", "mkd" or "mkdn", in any case.
    static bool isMarkdownFileName(const QString& fileName);

    bool operator==(const ProjectFileTextLayout&) const = default;
};

} // namespace vosk
