#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;

namespace vosk {

// One standing grant of the Always Allowed list: the kind's symbol beside
// what it allows and, below, which folder or command. Its context menu and
// the Delete key both remove the grant; it takes focus for the key.
class AlwaysAllowedRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int paddingX = 16;
    static constexpr int paddingY = 10;
    static constexpr int iconSide = 22;
    static constexpr int iconSpacing = 12;
    static constexpr int lineSpacing = 1;

    // How a kind of grant reads: the folder's path with the home folder as
    // "~" on one line cut in the middle, the command as granted on at most
    // two lines cut at the end, the network's sentence on as many lines as
    // it takes.
    struct Presentation {
        enum class DetailFont { footnote, monospacedFootnote };

        QString symbol;
        QString title;
        QString detail;
        DetailFont detailFont = DetailFont::footnote;
        // No limit when zero.
        int maximumLines = 0;
        Qt::TextElideMode elision = Qt::ElideNone;

        bool operator==(const Presentation&) const = default;
    };
    static Presentation presentationOf(const MacApprovals::Grant& grant);

    // The detail's lines as drawn in the width: wrapped at words (or
    // anywhere in a long word), and the last allowed line cut with the
    // presentation's elision.
    static QStringList detailLines(const Presentation& presentation, const QFont& font, int width);
    static QFont detailFont(Presentation::DetailFont font);

    AlwaysAllowedRow(MacApprovals::Grant grant, std::function<void(const MacApprovals::Grant&)> remove,
                     QWidget* parent = nullptr);

    const MacApprovals::Grant& grant() const { return m_grant; }
    const Presentation& presentation() const { return m_presentation; }
    // The detail's lines in the row's present width.
    QStringList shownDetailLines() const;
    // The row's menu with its one "Remove"; the caller owns it.
    QMenu* makeContextMenu();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textWidth(int width) const;
    void requestRemoval();

    MacApprovals::Grant m_grant;
    Presentation m_presentation;
    std::function<void(const MacApprovals::Grant&)> m_remove;
};

} // namespace vosk
