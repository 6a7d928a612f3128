#pragma once

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;

namespace vosk {

class AgentGlassModifier;

// The card of a transcript row that stands for another thread (a sub-agent
// run, a chat the work was handed to): a leading picture, a title line over
// a status line, an optional mark and a trailing chevron, on glass in a
// rounded rectangle of radius 16. The whole card takes clicks; a disabled
// card takes none.
class ThreadCardButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int paddingX = 14;
    static constexpr int paddingY = 10;
    static constexpr int spacing = 10;
    static constexpr int lineSpacing = 2;
    static constexpr double cornerRadius = 16;

    // The card takes the leading widget.
    explicit ThreadCardButton(QWidget* leading, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setStatusLine(const QString& statusLine);
    // Puts the widget (or nothing) between the texts and the chevron; the
    // card takes it and deletes the one before.
    void setMark(QWidget* mark);
    void setActive(bool active);
    // Puts another leading widget in place; the card takes it and deletes the one
    // before.
    void setLeading(QWidget* leading);

    QWidget* leading() const { return m_leading; }
    QWidget* mark() const { return m_mark; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* statusLabel() const { return m_status; }
    bool isActive() const;
    AgentGlassModifier* glass() const { return m_glass; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QHBoxLayout* m_row;
    QWidget* m_leading;
    QLabel* m_title;
    QLabel* m_status;
    QWidget* m_mark = nullptr;
    QLabel* m_chevron;
    AgentGlassModifier* m_glass;
};

} // namespace vosk
