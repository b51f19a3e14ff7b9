#pragma once

#include <exception>
#include <optional>

#include <QString>
#include <QWidget>

#include "SettingsStore.h"
#include "PatternState.h"
#include "Random.h"
#include "Renderer.h"
#include "StoredPanelControls.h"

class QAbstractButton;
class QTimer;

namespace zuv {

class CalcEdit;
class ChangeKeeper;
class PictureBox;
class SettingsPanel;
class WindowSight;

// The program's one window: borderless, the picture filling it and the settings panel over
// the picture. While the animation runs the panel is hidden and a click on the picture, or
// Escape, brings it back. Building the window reads the settings file and shows it; closing it saves them.
//
// The panel is built one event-loop turn after the window's first paint: its text is the first
// that needs the fonts, a fifth of the start. The first picture and the window's size come from
// the values the settings file gave, held until then without widgets (StoredPanelControls);
// the panel's controls take those same values when it is built, and only then are the panel's
// controls wired to the intents below.
//
// What the user asks for runs as one of the intents below. From the event loop a failure
// inside one goes to the error box; called from the program's own code it comes out of the call.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Before a window is built: keep the settings file in this folder instead of the program's.
    // The program never calls it (it takes no options); tests point it at a fresh folder.
    static void SetSettingsFolder(const QString& folder);

    // The intents.
    void Grow();              // "+": the window 50 pixels larger each way, centred
    void Shrink();            // "-": 50 pixels smaller
    void ToggleFullScreen();  // follows "Во весь экран": the whole screen, or back to the saved size
    void Start();             // "Старт !": hides the panel and runs the animation
    void Stop();              // a click on the picture or Escape: stops it, shows the panel and, with a
                              // drift chosen, asks whether to keep the drifted colours
    void Quit();              // "Выход" or a double click on the picture: closes the window
    void DrawStill();         // the still picture of the edits' values, on every change of one

    // One step of each timer: the drift of the colour shares once a second, and a frame of the
    // animation every 10 ms. A frame nobody can see (the window minimised or wholly covered)
    // is not rendered; the animation goes on all the same, and the window seen again shows the
    // frame it has reached.
    void DriftShares();
    void NextFrame();
    bool PictureSeen() const;

    // The window's sides, kept between StoredPanel::kMinSide (the panel with a margin of picture
    // that can be clicked around it) and StoredPanel::kMaxSide; each keeps the top-left corner.
    void SetHeight(int value);
    void SetWidth(int value);
    // Centres the window by showing it anew, unless a show that centres it is under way.
    void Recentre();
    QPoint CentredPlace() const;
    void FitPicture();   // the picture and its bitmap to the window's size
    void CentrePanel();  // the settings panel to the middle of the window's part on the screen

    // Values set from the program's own code: the control's handlers run as they would for the
    // user, and a failure inside one comes out of the call instead of a message box.
    void SetEditValue(CalcEdit* edit, long double value);
    void SetChecked(QAbstractButton* button, bool checked);

    // How many times the still picture has been drawn since the window was built.
    int StillDraws() const { return stillDraws_; }
    // Set by a size button or full screen, cleared when full screen goes off: while set, a show
    // leaves the window's size alone.
    bool SizeLocked() const { return sizeLocked_; }
    // Until the first show has centred the window, and during a show that centres it.
    bool CentresWhenShown() const { return centreWhenShown_; }

    PictureBox* Picture() const { return picture_; }
    SettingsPanel* Panel() const { return panel_; }  // nullptr until built, after the first paint
    // Builds the settings panel now, if it is not built yet (it is, one turn after the first paint).
    void BuildPanel();
    QTimer* FrameTimer() const { return frameTimer_; }
    QTimer* DriftTimer() const { return driftTimer_; }
    zuv::PatternState& State() { return state_; }
    zuv::Random& Generator() { return generator_; }
    const zuv::Renderer& PatternRenderer() const { return renderer_; }
    zuv::SettingsStore& Store() { return store_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static unsigned RendererThreads();
    void BuildWindow();
    void ConnectIntents();
    void ChooseSettingsFile();
    void RunShowSequence();
    void PrepareShow();
    void Resize(int delta);
    static int Bounded(int side);
    static int FullScreenSide(int screenSide);
    void LoadShares();  // kr, then zel, then gol
    // The panel's values, from its widgets once it is built, from the held values before.
    zuv::PanelMultipliers Multipliers() const;
    QString SizeText() const;
    void SetSizeText(const QString& text);
    bool FullScreenChosen() const;
    void UncheckFullScreen();  // without running its handler
    void ChooseDriftFor(CalcEdit* edit);

    // Runs an intent for an event. From the event loop a failure goes to the error box; from
    // one of the program's own setters it is kept and rethrown once the setter returns.
    template <class Intent>
    void Dispatch(Intent&& intent);
    // The same for a step that may fail every second: no box on top of an open one.
    template <class Intent>
    void DispatchRepeating(Intent&& intent);
    void RethrowPending();

    PictureBox* picture_ = nullptr;
    SettingsPanel* panel_ = nullptr;
    QTimer* driftTimer_ = nullptr;
    QTimer* frameTimer_ = nullptr;
    ChangeKeeper* changeKeeper_ = nullptr;  // made after the first show's restore
    WindowSight* sight_ = nullptr;
    std::optional<zuv::PatternState> unseenFrame_;  // the last frame skipped, until shown

    zuv::PatternState state_;
    zuv::Random generator_;
    zuv::Renderer renderer_{RendererThreads()};
    StoredPanelControls controls_{*this};  // built before the store, which binds to it
    zuv::SettingsStore store_{controls_};

    bool sizeLocked_ = false;
    bool centreWhenShown_ = true;
    bool startingUp_ = true;     // until the first show sequence has run
    bool panelAsked_ = false;    // the first paint has asked for the panel
    bool panelCentred_ = false;  // CentrePanel was asked for before the panel was built
    int stillDraws_ = 0;
    int settingFromCode_ = 0;
    std::exception_ptr pending_;
};

}  // namespace zuv
