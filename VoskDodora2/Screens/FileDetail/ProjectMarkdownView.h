#pragma once

#include "Views/Markdown/SystemLinkOpener.h"

#include <QTextBrowser>

namespace vosk {

// The rendered page of a Markdown file of a project, in GitHub's dialect
// with any HTML in it shown as text. Pictures come only from files inside
// the project, read through the checked open and cut down to
// maximumImageSide pixels a side; nothing is fetched from the network and
// no file outside the project is touched, whatever the text names. Links
// act only when clicked: http and https open in the person's browser, a
// link to a file inside the project is reported (projectFileLinkActivated),
// anything else does nothing. A text above maximumRenderedBytes is not
// rendered but shown as it stands; callers show their source view for it.
// The text is selectable. GUI thread only.
class ProjectMarkdownView final : public QTextBrowser {
    Q_OBJECT

public:
    static constexpr qsizetype maximumRenderedBytes = 64 * 1024;
    static constexpr int maximumImageSide = 8192;
    static constexpr int sidePadding = 16;
    static constexpr int verticalPadding = 14;

    ProjectMarkdownView(QString rootURL, QString fileURL, QWidget* parent = nullptr);
    ProjectMarkdownView(QString rootURL, QString fileURL, SystemLinkOpener linkOpener, QWidget* parent = nullptr);

    // Whether a text is small enough to be rendered (counted in UTF-8 bytes).
    static bool rendersWhole(const QString& markdown);

    const QString& rootURL() const { return m_rootURL; }
    const QString& fileURL() const { return m_fileURL; }

    void showMarkdown(const QString& markdown);
    // Whether the text shown was rendered (false above the size limit).
    bool isRendered() const { return m_isRendered; }

    // Serves pictures of the project only; every refusal is a value of its
    // own, since an empty answer would let the document read the name itself.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // A link to a file (or folder) inside the project was clicked.
    void projectFileLinkActivated(QString fileURL);

private:
    void linkClicked(const QUrl& link);
    void applyPadding();

    QString m_rootURL;
    QString m_fileURL;
    QString m_folder;
    SystemLinkOpener m_linkOpener;
    bool m_isRendered = false;
};

} // namespace vosk
