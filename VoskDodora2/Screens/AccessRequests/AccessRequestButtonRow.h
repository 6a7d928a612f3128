#pragma once

#include "Core/AccessRequests/AccessRequestChoice.h"

#include <QWidget>

#include <vector>

class QAbstractButton;

namespace vosk {

// The answer buttons of an access request, side by side and sharing the
// width when their titles fit that way, otherwise one above the other at the
// full width. Every button is 40 high.
class AccessRequestButtonRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int buttonHeight = 40;
    static constexpr int titlePadding = 10;

    explicit AccessRequestButtonRow(std::vector<AccessRequestChoice> choices, QWidget* parent = nullptr);

    const std::vector<AccessRequestChoice>& choices() const { return m_choices; }
    // The buttons, in the order of the choices.
    const std::vector<QAbstractButton*>& buttons() const { return m_buttons; }
    // Whether the buttons stand side by side at the width.
    bool fitsInRow(int width) const;

    // The widths of items that share a row: the room spread evenly, except
    // that an item wider than its even share keeps its own width.
    static std::vector<int> shareRow(const std::vector<int>& naturalWidths, int width, int spacing);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(AccessRequestChoice::Action action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<int> naturalWidths() const;
    void placeButtons();

    std::vector<AccessRequestChoice> m_choices;
    std::vector<QAbstractButton*> m_buttons;
};

} // namespace vosk
