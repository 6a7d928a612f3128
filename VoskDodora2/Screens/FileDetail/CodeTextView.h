#pragma once

#include "Core/CodeEditor/SyntaxDocument.h"
#include "Foundation/HeapStretchHold.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

namespace vosk {

class CodeEditorBinder;
struct CodeLanguage;
class LineNumberedTextView;

// A text shown as code: line numbers, the colours of its language (none
// without one) and, when editable, colours that follow typing. A new text
// is filled into the widget in slices of a few milliseconds each, the first
// screen first, so that a large file never holds the GUI thread for long;
// its syntax is worked out on a worker thread unless the owner hands over a
// document made for exactly that text. It is editable once all of the text
// is in. GUI thread only.
class CodeTextView final : public QWidget {
    Q_OBJECT

public:
    // A document made in advance, for text.
    struct Highlighted {
        QString text;
        SyntaxDocument document;
    };

    explicit CodeTextView(QWidget* parent = nullptr);

    // Shows a text in a language (none: plain). The same text as shown does
    // nothing; another is coloured from highlighted when it was made for it,
    // else from a document made off the GUI thread.
    void setText(const QString& text, const CodeLanguage* language, std::optional<Highlighted> highlighted = std::nullopt);
    // The text shown (or being filled in), with line feeds.
    QString text() const;
    bool isEditable() const { return m_editable; }
    // An editable view takes the focus with its caret at the top left of
    // what it shows.
    void setEditable(bool editable);
    // An editable view refuses typing for a while (as its text is saved),
    // keeping its caret and focus where they are.
    bool isInputHeld() const { return m_inputHeld; }
    void setInputHeld(bool held);
    // All of the text is in and coloured from its whole document.
    bool isReady() const { return m_ready; }

    LineNumberedTextView* textView() const { return m_textView; }
    CodeEditorBinder* binder() const { return m_binder; }

signals:
    // The person changed the text.
    void textEdited();
    // The text set last is all in and coloured.
    void ready();

private:
    static QCoro::Task<> tokenize(QPointer<CodeTextView> view, QString text, std::shared_ptr<const SyntaxGrammar> grammar,
                                  std::uint64_t generation);
    void fillNextSlice(std::uint64_t generation);
    void wholeDocumentMade(SyntaxDocument document);
    void finishIfComplete();
    void updateReadOnly();
    void placeCaretAtTopAndFocus();

    LineNumberedTextView* m_textView;
    CodeEditorBinder* m_binder;
    // The text set last, with line feeds, until it is all in, and the part
    // of it filled in so far.
    QString m_fillingText;
    std::u16string m_filledText;
    std::size_t m_filledUnits = 0;
    std::size_t m_sliceUnits = 0;
    bool m_hasWholeDocument = false;
    // Held from a new text's start until Qt's stores for it are mapped on
    // their own.
    std::optional<duzudevi::LargeAllocations::HeapStretchHold> m_heapStretchHold;
    std::uint64_t m_generation = 0;
    bool m_editable = false;
    bool m_inputHeld = false;
    bool m_ready = false;
};

} // namespace vosk
