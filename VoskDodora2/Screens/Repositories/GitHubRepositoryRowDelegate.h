#pragma once

#include "Foundation/Date.h"

#include <QFont>
#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>

namespace vosk {

struct GitHubRepositoryRowText;

// Draws the rows of an owner's repository list (GitHubRepositoryListModel)
// without a widget per row, so long lists scroll smoothly: the name in the
// monospaced design, cut in the middle, a lock when private; the
// description in at most two lines; the marks line (language, stars,
// "Fork", "Archived", "Updated …"). Rows with a description are taller.
class GitHubRepositoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using Clock = std::function<duzudevi::Date()>;

    explicit GitHubRepositoryRowDelegate(Clock now, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintMarks(QPainter& painter, const GitHubRepositoryRowText& text, QRect line, const QColor& color) const;

    Clock m_now;
    QFont m_nameFont;
    QFont m_descriptionFont;
    QFont m_marksFont;
    QIcon m_lock;
    QIcon m_star;
};

} // namespace vosk
