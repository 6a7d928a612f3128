#pragma once

#include "Core/FilePreview/FilePreviewContent.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace vosk {

class ImagePreviewView;
class PdfPagesView;

// The preview of one file embedded in a screen: a picture, the start of a
// text, the pages of a PDF, or "No Preview Available", chosen by the file's
// content type. The file is read off the GUI thread. Nothing in the file is
// run: web pages and SVG drawings show as their text. A new address reloads
// the same view; the same address again changes nothing. GUI thread only.
class QuickLookPreview final : public QWidget {
    Q_OBJECT

public:
    explicit QuickLookPreview(QWidget* parent = nullptr);
    explicit QuickLookPreview(const QUrl& url, QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    // Previews the file at a local file address; anything else has no
    // preview. Reloads only when the address differs from the one shown.
    void setUrl(const QUrl& url);
    // Shows what a caller read itself (a file it opened under checks of its
    // own); the address is forgotten.
    void showContent(FilePreviewContent content);

    // What is shown; none while the file is read.
    std::optional<FilePreviewContent::Kind> shownKind() const { return m_shownKind; }
    // How often the preview began to read a file.
    int loadCount() const { return m_loadCount; }

    ImagePreviewView* imageView() const { return m_imageView; }
    QPlainTextEdit* textView() const { return m_textView; }
    QLabel* cutNote() const { return m_cutNote; }
    PdfPagesView* pdfView() const { return m_pdfView; }
    QLabel* unavailableTitle() const { return m_unavailableTitle; }
    QLabel* unavailableDetail() const { return m_unavailableDetail; }

signals:
    // The file of the current address is shown.
    void contentShown();

private:
    void reload();
    void present(FilePreviewContent content);
    static QCoro::Task<> load(QPointer<QuickLookPreview> preview, QString path, quint64 generation);

    QUrl m_url;
    quint64 m_generation = 0;
    int m_loadCount = 0;
    std::optional<FilePreviewContent::Kind> m_shownKind;
    QStackedWidget* m_stack;
    QWidget* m_loadingPage;
    ImagePreviewView* m_imageView;
    QWidget* m_textPage;
    QPlainTextEdit* m_textView;
    QLabel* m_cutNote;
    PdfPagesView* m_pdfView;
    QWidget* m_unavailablePage;
    QLabel* m_unavailableTitle;
    QLabel* m_unavailableDetail;
};

} // namespace vosk
