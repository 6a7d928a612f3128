#pragma once

#include "Conversation/ToolViewReference.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace vosk {

class FrameTicker;

// The transcript row of a saved tool view: a header naming the integration
// and the tool as the history entry recorded them, and under it what the
// view's page shows. The row starts empty, with the small progress
// indicator where the page will be; a sentence with a warning sign takes
// its place when the view cannot show.
class ToolViewRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 8;
    static constexpr int headerSpacing = 8;
    static constexpr int problemSpacing = 6;

    ToolViewRow(duzudevi::ToolViewReference reference, QString chatID, QWidget* parent = nullptr);
    ToolViewRow(duzudevi::ToolViewReference reference, QString chatID, FrameTicker& ticker, QWidget* parent = nullptr);

    // "Source: Title".
    static QString headerText(const duzudevi::ToolViewReference& reference);

    const duzudevi::ToolViewReference& reference() const { return m_reference; }
    const QString& chatID() const { return m_chatID; }

    // The sentence shown in place of the page; none while it is coming.
    const std::optional<QString>& problem() const { return m_problem; }
    void setProblem(std::optional<QString> problem);

    QLabel* header() const { return m_header; }
    // The indicator while nothing else shows, else null.
    QWidget* progressIndicator() const { return m_progress; }
    // The sentence's label while a problem shows, else null.
    QLabel* problemLabel() const { return m_problemLabel; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showContent();
    void applyColors();

    duzudevi::ToolViewReference m_reference;
    QString m_chatID;
    FrameTicker& m_ticker;
    std::optional<QString> m_problem;
    QLabel* m_header;
    QWidget* m_content = nullptr;
    QWidget* m_progress = nullptr;
    QLabel* m_problemLabel = nullptr;
    QLabel* m_sign = nullptr;
};

} // namespace vosk
