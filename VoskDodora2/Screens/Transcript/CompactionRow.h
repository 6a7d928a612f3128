#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace vosk {

class SelectableMarkdownText;

// Where the conversation was compacted and the agent goes on from a
// summary: a quiet line, "Context compacted", that a tap opens to show the
// summary and closes again. Starts closed.
class CompactionRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int verticalPadding = 2;
    // The chevron's spring.
    static constexpr double response = 0.25;
    static constexpr double dampingFraction = 0.85;

    explicit CompactionRow(QString summary, QWidget* parent = nullptr);

    const QString& summary() const { return m_summary; }
    bool isExpanded() const { return m_expanded; }
    // Animated, the chevron turns and the summary fades with the row's spring.
    void setExpanded(bool expanded, bool animated = true);

    QAbstractButton* header() const { return m_header; }
    // Null while closed.
    SelectableMarkdownText* summaryText() const { return m_summaryText; }
    // The chevron's turn now, 0 closed and 90 degrees open.
    double chevronAngle() const { return m_chevronAngle; }

    static QString hint(bool expanded);

protected:
    void changeEvent(QEvent* event) override;

private:
    class Header;

    void applyTexts();
    void fade(QWidget* holder, bool in);

    QString m_summary;
    bool m_expanded = false;
    double m_chevronAngle = 0;
    QAbstractButton* m_header;
    QWidget* m_summaryHolder = nullptr;
    SelectableMarkdownText* m_summaryText = nullptr;
    QPointer<QVariantAnimation> m_turn;
};

} // namespace vosk
