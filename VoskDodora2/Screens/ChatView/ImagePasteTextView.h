#pragma once

#include "Core/Application/DeferredWork.h"

#include <QImage>
#include <QSet>
#include <QTextEdit>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

class ComposerSendTransition;

// The composer's plain-text editor. Beyond editing it: Return or keypad
// Enter without Shift, Control, Alt or Meta sends (when the owner gave a
// send action and no input method is composing), and a held Return sends
// once; a paste or a drop that carries pictures hands them to the owner
// instead of inserting anything, keeping the keyboard focus through it; it
// reports the height its text needs and scrolls only when that does not
// fit; and it follows the owner's wish for the keyboard focus. It is the
// source of the chat screen's send flight and takes no clicks while a send
// flies; keys typed meanwhile wait for the send to end. Main thread only.
class ImagePasteTextView final : public QTextEdit {
    Q_OBJECT

public:
    using Schedule = DeferredWork::Schedule;
    using ImagePaste = std::function<void(const std::vector<QImage>& images)>;
    using HeightChange = std::function<void(double height)>;
    using HardwareReturn = std::function<void()>;

    // After a picture paste the focus is taken back at these moments, in
    // case something else took it meanwhile.
    static constexpr std::chrono::milliseconds focusRestoreDelays[] = {std::chrono::milliseconds(50),
                                                                       std::chrono::milliseconds(150),
                                                                       std::chrono::milliseconds(300)};
    // Height changes of this much or less are not reported.
    static constexpr double heightTolerance = 0.5;

    // Without a schedule the deferred steps run on Qt's timers.
    explicit ImagePasteTextView(ComposerSendTransition* transition = nullptr, QWidget* parent = nullptr,
                                Schedule schedule = {});
    ~ImagePasteTextView() override;

    // What the owner sets on every change of its own state.
    // The bound text: a different one replaces the text, keeping the
    // cursor where it was as far as the new text reaches.
    void setBoundText(const QString& text);
    void setPlaceholder(const QString& placeholder);
    void setCentersSingleLine(bool centers);
    bool centersSingleLine() const { return m_centersSingleLine; }
    // The space above the one line that centres it; 0 outside one-line mode.
    int singleLineTopInset() const { return viewportMargins().top(); }
    void setExpanded(bool expanded);
    void setGrowsVertically(bool grows);
    void setCompactMaximumHeight(double height);
    // The owner's wish for the keyboard focus.
    void setWantsFocus(bool wants);
    bool wantsFocus() const { return m_wantsFocus; }
    void setOnImagePaste(ImagePaste onImagePaste) { m_onImagePaste = std::move(onImagePaste); }
    void setOnHeightChange(HeightChange onHeightChange) { m_onHeightChange = std::move(onHeightChange); }
    // None makes Return insert a line break as in any editor.
    void setOnHardwareReturn(HardwareReturn onHardwareReturn) { m_onHardwareReturn = std::move(onHardwareReturn); }

    // The height the text needs at the current width, whole pixels.
    double fittedHeight() const;
    double lastReportedHeight() const { return m_lastReportedHeight; }
    bool isScrollEnabled() const { return m_isScrollEnabled; }
    bool isComposing() const { return !m_preedit.isEmpty(); }
    bool isPreservingFocusForImagePaste() const { return m_isPreservingFocusForImagePaste; }

signals:
    // The person changed the text.
    void textEdited(const QString& text);
    // The editor gained or lost the keyboard focus as the owner should see
    // it (a picture paste keeps it).
    void focusedChanged(bool focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isSendingReturn(const QKeyEvent& event) const;
    bool isSending() const;
    void sendingChanged();
    bool holdsWhileSending(const QKeyEvent& event);
    void after(std::chrono::milliseconds delay, std::function<void()> work);
    void handImagesOver(std::vector<QImage> images);
    void restoreFocus(qint64 generation);
    void requestFocusIfWanted(bool deferred);
    void fulfilFocusRequest(qint64 number);
    void updateScrollingAndHeight();
    void commitHeight(const QString& text, int width, double height);
    void setScrollEnabled(bool enabled);
    void scrollCursorIntoViewLater();
    void centerSingleLine();
    void updatePlaceholderAccessibility();
    double lineHeight() const;

    ComposerSendTransition* m_transition;
    Schedule m_schedule;
    ImagePaste m_onImagePaste;
    HeightChange m_onHeightChange;
    HardwareReturn m_onHardwareReturn;
    // Keys whose press sent; their repeats and release are swallowed.
    QSet<int> m_handedOnReturnKeys;
    // Presses and releases typed while a send flies, in order: the text
    // they would edit is on its way.
    std::vector<std::unique_ptr<QKeyEvent>> m_keysTypedWhileSending;
    QString m_preedit;
    bool m_isPreservingFocusForImagePaste = false;
    qint64 m_imagePasteFocusGeneration = 0;
    bool m_centersSingleLine = false;
    bool m_isExpanded = false;
    bool m_growsVertically = true;
    double m_compactMaximumHeight = 0;
    bool m_isScrollEnabled = true;
    bool m_wantsFocus = false;
    std::optional<qint64> m_pendingFocusRequest;
    qint64 m_focusRequestCount = 0;
    double m_lastReportedHeight = 0;
    // Set while the owner's text is put in, so it is not reported back as an edit.
    bool m_isTakingBoundText = false;
};

} // namespace vosk
