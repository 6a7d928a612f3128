#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace duzudevi {

struct HTMLTag;

// What a web page says, as compact Markdown-like text, and its title.
struct HTMLPage {
    std::optional<QString> title;
    QString text;

    bool operator==(const HTMLPage&) const = default;
};

// Turns a web page into text for the model in one forward pass over its
// bytes, without building a document tree: the main content region only,
// scripts and styles skipped unread, navigation and page chrome dropped,
// headings, lists, links, code and tables in Markdown-like form.
class HTMLConverter {
public:
    // Relative links are resolved against `baseURL`; without it only absolute
    // http and https links keep their target.
    static HTMLPage convert(const QString& page, const std::optional<QUrl>& baseURL);

private:
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    struct OpenLink {
        std::optional<QString> target;
        // The length of the output when the link opened, where its "[" went.
        qsizetype start = 0;
    };
    struct OpenList {
        bool ordered = false;
        int numberedItems = 0;
    };

    HTMLConverter(QByteArray bytes, std::optional<QUrl> baseURL);

    Range contentRange() const;
    void scan(Range range);
    qsizetype handleMarkup(qsizetype position, qsizetype end);
    qsizetype skipElement(const HTMLTag& tag, qsizetype end);
    qsizetype closingTagAfter(const QByteArray& name, qsizetype from, qsizetype end);

    void openTag(const HTMLTag& tag);
    void closeTag(const QByteArray& name);
    void closeDropped(const QByteArray& name);
    void openListItem();
    void openLink(const HTMLTag& tag);
    void closeLink();
    void closePreformatted();
    void appendImage(const HTMLTag& tag);

    void appendText(const QString& text);
    void ensureNewlines(int count);
    void removeTrailingSpaces();
    bool outputEndsWith(char byte) const;
    std::optional<QString> resolveLink(const QString& href) const;

    std::optional<QString> title() const;
    QString renderedText() const;

    QByteArray bytes;
    std::optional<QUrl> baseURL;
    QByteArray out;
    int preDepth = 0;
    // Names of the open dropped elements; nothing is written while any is open.
    std::vector<QByteArray> dropped;
    // How often each name stands in `dropped`, so that an end tag matching no
    // open dropped element is passed over without reading the whole stack.
    QHash<QByteArray, int> droppedCounts;
    std::vector<OpenLink> links;
    std::vector<OpenList> lists;
    // Per skipped element name: a position from which the range holds no end
    // tag of that name. The scan only moves forward, so one failed search
    // answers every later one and unclosed elements cost linear time.
    QHash<QByteArray, qsizetype> noClosingTagFrom;
};

} // namespace duzudevi
