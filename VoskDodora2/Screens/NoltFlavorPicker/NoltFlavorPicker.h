#pragma once

#include "Core/Application/DeferredWork.h"
#include "Views/Style/NoltFlavor.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <set>

namespace vosk {

class NoltTint;
class SpringAnimation;

// The home screen's flavour picker: the home bottle flies onto a turning
// dish of the eight flavours, the person turns it and chooses the one in
// front, the dish fades and the choice becomes the app's theme once it has
// gone. `focus` and `appear` are where the dish is going; the presented
// values move there on springs for the drawing. Main thread.
class NoltFlavorPicker final : public QObject {
    Q_OBJECT

public:
    enum class Phase { closed, opening, open, closing };

    // A closing dish finishes by then even when its spring never reports.
    static constexpr std::chrono::milliseconds longestClose{2000};

    explicit NoltFlavorPicker(NoltTint& tint, DeferredWork::Schedule schedule = {}, QObject* parent = nullptr);
    ~NoltFlavorPicker() override;

    Phase phase() const { return m_phase; }
    // The overlay shows from the start of opening until the dish has gone.
    bool isPresented() const { return m_isPresented; }
    NoltFlavor flavor() const { return m_flavor; }
    // The flavour whose bottle flies between the home screen and the dish.
    NoltFlavor hero() const { return m_hero; }
    double focus() const { return m_focus; }
    double presentedFocus() const { return m_presentedFocus; }
    double appear() const { return m_appear; }
    double presentedAppear() const { return m_presentedAppear; }
    QRectF homeBottleFrame() const { return m_homeBottleFrame; }
    // The flavours poured during this presentation.
    const std::set<NoltFlavor>& filled() const { return m_filled; }
    // The flavour standing in front.
    NoltFlavor focusedFlavor() const { return flavorAt(m_focus); }

    // The nearest whole step, halves away from zero.
    static long long wholeStep(double focus);
    static NoltFlavor flavorAt(double focus);

    void open();
    void choose();
    void step(int delta);
    void turnTo(NoltFlavor flavor);
    void noteHomeBottleFrame(const QRectF& frame);
    // A drag turning the dish; not a number is refused.
    void setFocus(double focus);

signals:
    void changed();
    // The person chose a flavour other than the one in use.
    void themeSelected(NoltFlavor chosen, NoltFlavor previous);

private:
    void setPhase(Phase phase);
    void pourIfNew(NoltFlavor flavor);
    void emptyAllBut(NoltFlavor flavor);
    // Sets the targets and springs the presented values toward them.
    void animateTo(double focus, double appear, double response, double dampingFraction, std::function<void()> completion);
    void finishClosing();

    NoltTint& m_tint;
    DeferredWork::Schedule m_schedule;
    Phase m_phase = Phase::closed;
    bool m_isPresented = false;
    NoltFlavor m_flavor;
    NoltFlavor m_hero;
    double m_focus = 0;
    double m_presentedFocus = 0;
    double m_appear = 0;
    double m_presentedAppear = 0;
    QRectF m_homeBottleFrame;
    std::set<NoltFlavor> m_filled;
    QPointer<SpringAnimation> m_spring;
    std::function<void()> m_springCompletion;
};

} // namespace vosk
