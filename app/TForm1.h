#pragma once

#include <exception>

#include <QString>
#include <QWidget>

#include "Action.h"
#include "FormControls.h"
#include "FormStorage.h"
#include "ColourDrift.h"
#include "ColourShares.h"
#include "PatternState.h"
#include "Random.h"
#include "Renderer.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class CalcEdit;
class PictureBox;

// The program's one window: a borderless form with the picture, the settings panel over it
// and the handlers of every control. Building it runs the create handler and the first show.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Where the window goes when it is shown; poScreenCenter only until a show has centred it.
    enum class TPosition { poDesigned, poScreenCenter };

    TForm1();
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Before a form is built: keep the settings file in this folder instead of the program's.
    // The program never calls it (it takes no options); tests point it at a fresh folder.
    static void SetSettingsFolder(const QString& folder);

    // The window, as the handlers see it: the outer size is the client size (no border).
    int Height() const { return height(); }
    int Width() const { return width(); }
    void SetHeight(int value);  // keeps the width and the top-left corner
    void SetWidth(int value);   // keeps the height and the top-left corner
    TPosition Position() const { return position_; }
    void SetPosition(TPosition mode);  // poScreenCenter, when not already, shows the window anew
    void RecentreWindow() { SetPosition(TPosition::poScreenCenter); }
    void FitPicture();
    void CentrePanel();

    // Values set from the program's own code: the control's handlers run as they would for the
    // user, and a failure inside one comes out of the call instead of a message box.
    void SetEditValue(CalcEdit* edit, long double value);
    void SetChecked(QAbstractButton* button, bool checked);

    // How many times the still picture has been drawn since the form was built.
    int AstartRuns() const { return astartRuns_; }

    // Handlers, each named after its control and event.
    void FormCreate();
    void FormShow();
    void AstartExecute();
    void Button4Click();
    void Button5Click();
    void CvesClick();
    void IzuvClick();
    void IzuvDblClick();
    void BitBtn1Click();
    void Button3Click();
    void krChange();
    void zelChange();
    void golChange();
    void cizmkClick();
    void cizmzClick();
    void cizmgClick();
    void Button6Click();
    void Button7Click();
    void AvtorClick();
    void Timer1Timer();
    void Timer2Timer();

    // Components, by the names the handlers use.
    PictureBox* Izuv = nullptr;
    QFrame* pnast = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* Cvar = nullptr;
    QPushButton* Button6 = nullptr;
    QLineEdit* Eh = nullptr;
    CalcEdit* kr = nullptr;
    CalcEdit* zel = nullptr;
    CalcEdit* gol = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QRadioButton* cizmk = nullptr;
    QRadioButton* cizmz = nullptr;
    QRadioButton* cizmg = nullptr;
    QRadioButton* Rb1 = nullptr;
    QCheckBox* Cves = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button3 = nullptr;
    QFrame* Pa = nullptr;
    QPlainTextEdit* Avtor = nullptr;
    QPushButton* Button7 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    Action Astart;

    zuv::PatternState State;
    bool SizeLocked = false;  // a size button or full screen set the size
    zuv::Random Generator;
    zuv::Renderer PatternRenderer;

private:
    FormControls controls_{*this};  // built before the store, which binds to it

public:
    zuv::FormStorage Fs1{controls_};
    bool DoubleBuffered = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Handler = void (TForm1::*)();

    void BuildWindow();
    void BuildPanel();
    void BuildAboutPanel();
    void SetTabOrder();
    void ConnectHandlers();
    void RunShowSequence();
    void Resize(int delta);
    void LoadShares();  // kr, then zel, then gol
    zuv::PanelMultipliers Panel() const;
    zuv::DriftColour Drift() const;
    void KeepDriftable(CalcEdit* edit);

    // Runs a handler for an event. From the event loop a failure goes to the error box; from
    // one of the program's own setters it is kept and rethrown once the setter returns.
    void Dispatch(Handler handler);
    // The same for a handler that may fail every second: no box on top of an open one.
    void DispatchRepeating(Handler handler);
    void RethrowPending();

    TPosition position_ = TPosition::poScreenCenter;
    int astartRuns_ = 0;
    bool startingUp_ = true;  // until the first show sequence has run
    int settingFromCode_ = 0;
    std::exception_ptr pending_;
};

// The one main form, valid from the start of its construction.
extern TForm1* Form1;
