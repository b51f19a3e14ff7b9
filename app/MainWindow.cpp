#include "MainWindow.h"

#include "AnimationSequence.h"
#include "StoredPanel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include "AboutPanel.h"
#include "AddressSpace.h"
#include "AnimationTick.h"
#include "CalcEdit.h"
#include "ChangeKeeper.h"
#include "ColourDrift.h"
#include "ColourHints.h"
#include "ColourShares.h"
#include "ErrorBox.h"
#include "KeyboardActions.h"
#include "PanelAccessibility.h"
#include "PanelFont.h"
#include "PictureBox.h"
#include "QuestionBox.h"
#include "SettingsFilePath.h"
#include "SettingsPanel.h"
#include "WholeNumber.h"
#include "WindowSight.h"

namespace zuv {

namespace {

// The window's place and size before its first show, which centres it and applies the saved size.
constexpr QRect kWindowDesignRect{317, 116, 592, 573};
constexpr QRect kPictureDesignRect{0, 0, 600, 600};
const char* const kCaption = QT_TRANSLATE_NOOP("zuv::MainWindow", "Зув");

// Sizes the window may take: the size row's bounds, which every front end takes. The smallest
// is the panel's wider side with a margin of picture on each side, so that a click past the
// panel (to stop, to quit) always has somewhere to land.
constexpr int kMinWindowSide = zuv::StoredPanel::kMinSide;
constexpr int kMaxWindowSide = zuv::StoredPanel::kMaxSide;
constexpr int kSizeStep = zuv::StoredPanel::kSideStep;

// What a window pixel costs while the size changes, the old buffers still held: the bitmap (3 or 4
// bytes), the renderer's angle cache (up to 8), the window's backing store (4) and a copy of the
// picture for the screen (4).
constexpr std::size_t kBytesPerWindowPixel = 20;
// What the window takes beyond the renderer's threads to open at its usual size and grow some.
constexpr std::size_t kRoomForTheWindow = std::size_t{96} << 20;

constexpr int kDriftIntervalMs = zuv::AnimationSequence::kDriftIntervalMs;
constexpr int kFrameIntervalMs = zuv::AnimationSequence::kFrameIntervalMs;

const char* const kSettingsFileName = "mirtolan.ini";

const char* const kSaveTitle = QT_TRANSLATE_NOOP("zuv::MainWindow", "Сохранение цветовой гаммы");
const char* const kSaveQuestion = QT_TRANSLATE_NOOP("zuv::MainWindow", "Сохранить палитру ?");

QString& SettingsFolderOverride() {
    static QString folder;
    return folder;
}

// Only the variant text's bytes count; compared as they are, without trimming.
std::string VariantText(const QComboBox* box) { return box->currentText().toStdString(); }

// Enabling a running timer leaves it running; its interval is not restarted.
void Enable(QTimer* timer) {
    if (!timer->isActive()) timer->start();
}

// The settings store is switched off while a size intent reshapes the window and on again
// at its end; should the intent fail half-way, the store comes back on all the same, so the
// user's settings are still saved when the program closes.
class StoreOffDuring {
public:
    explicit StoreOffDuring(zuv::SettingsStore& store) : store_(store) { store_.active = false; }
    ~StoreOffDuring() { store_.active = true; }
    StoreOffDuring(const StoreOffDuring&) = delete;
    StoreOffDuring& operator=(const StoreOffDuring&) = delete;

private:
    zuv::SettingsStore& store_;
};

// Counts the program's own setters in progress, whichever way they end.
class CountDuring {
public:
    explicit CountDuring(int& counter) : counter_(counter) { ++counter_; }
    ~CountDuring() { --counter_; }
    CountDuring(const CountDuring&) = delete;
    CountDuring& operator=(const CountDuring&) = delete;

private:
    int& counter_;
};

// A size whose buffers cannot all be had: refused before anything changes.
class NoRoomForSize : public std::runtime_error {
public:
    NoRoomForSize(int width, int height)
        : std::runtime_error("Not enough memory for a window of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels") {}
};

void CheckRoomFor(int width, int height) {
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!AddressSpaceAvailable(pixels * kBytesPerWindowPixel)) throw NoRoomForSize(width, height);
}

// Half the window less half the panel, computed with the halves and cut toward zero.
int CentredOffset(int window, int panel) { return static_cast<int>(std::trunc(window / 2.0 - panel / 2.0)); }

}  // namespace

// One per core, as long as their stacks leave room for the window to open and grow.
unsigned MainWindow::RendererThreads() { return ThreadsLeavingRoom(zuv::Renderer::UsableCores(), kRoomForTheWindow); }

MainWindow::MainWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {
    BuildWindow();
    // From here on the settings store has the show, close and destroy events.
    ErrorBox::Guard([this] {
        picture_->SetBitmapHeight(picture_->height());
        picture_->SetBitmapWidth(picture_->width());
        ChooseSettingsFile();
    });
    // The window is built visible, so it is shown at once, still inside its construction.
    RunShowSequence();
    // The panel once the first frame is on the screen: the picture's first paint and the
    // backing store's flush run in one call, so a zero timer asked for there comes after both.
    picture_->installEventFilter(this);
}

MainWindow::~MainWindow() {
    // A change not saved yet by its timer is saved here even after a save at close.
    ErrorBox::Guard([this] {
        if (changeKeeper_ != nullptr && changeKeeper_->Pending() && store_.active)
            store_.SaveSettings();
        else
            store_.SaveOnDestroy();
    });
}

void MainWindow::SetSettingsFolder(const QString& folder) { SettingsFolderOverride() = folder; }

// ---------------------------------------------------------------------------------------
// Building the window

void MainWindow::BuildWindow() {
    setWindowTitle(tr(kCaption));
    setGeometry(kWindowDesignRect);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(PanelFont());

    picture_ = new PictureBox(renderer_, this);
    picture_->setGeometry(kPictureDesignRect);

    driftTimer_ = new QTimer(this);
    driftTimer_->setInterval(kDriftIntervalMs);
    frameTimer_ = new QTimer(this);
    frameTimer_->setInterval(kFrameIntervalMs);
    frameTimer_->setTimerType(Qt::PreciseTimer);
    sight_ = new WindowSight(this, [this](bool seen) {
        if (seen && unseenFrame_) picture_->ShowFrame(*std::exchange(unseenFrame_, std::nullopt));
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::Paint && !panelAsked_) {
        panelAsked_ = true;
        QTimer::singleShot(0, this, [this] { ErrorBox::Guard([this] { BuildPanel(); }); });
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::BuildPanel() {
    if (panel_ != nullptr) return;
    picture_->removeEventFilter(this);
    auto* panel = new SettingsPanel(this);  // created after the picture, so it lies over it
    PanelAccessibility::Describe(*panel, *picture_);
    ColourHints::Follow(*panel);
    // The values the window has acted on already: the intents are wired afterwards.
    controls_.Fill(*panel);
    panel_ = panel;  // from here on the store reads and sets the widgets
    ConnectIntents();
    if (panelCentred_) CentrePanel();
    panel_->show();
    // After the restore, whose values are the file's already. The store off (a question open,
    // the drift undone) saves nothing yet.
    changeKeeper_ = new ChangeKeeper(panel_, [this] {
        if (!store_.active) return false;
        store_.SaveSettings();
        return true;
    });
    // The focus the window's activation gives its first control, had the panel been there.
    if (isActiveWindow() && focusWidget() == nullptr) focusNextPrevChild(true);
}

void MainWindow::ConnectIntents() {
    const auto on = [this](void (MainWindow::*intent)()) {
        return [this, intent] { Dispatch([this, intent] { (this->*intent)(); }); };
    };
    // Checking a drift radio runs its rule; unchecking runs nothing.
    const auto onDriftChosen = [this](CalcEdit* edit) {
        return [this, edit](bool checked) {
            if (checked) Dispatch([this, edit] { ChooseDriftFor(edit); });
        };
    };
    const SettingsPanel& panel = *panel_;
    connect(picture_, &PictureBox::Clicked, this, on(&MainWindow::Stop));
    connect(picture_, &PictureBox::DoubleClicked, this, on(&MainWindow::Quit));
    connect(panel.GrowButton(), &QPushButton::clicked, this, on(&MainWindow::Grow));
    connect(panel.ShrinkButton(), &QPushButton::clicked, this, on(&MainWindow::Shrink));
    connect(panel.FullScreenBox(), &QCheckBox::toggled, this, on(&MainWindow::ToggleFullScreen));
    connect(panel.StartButton(), &QPushButton::clicked, this, on(&MainWindow::Start));
    connect(panel.QuitButton(), &QPushButton::clicked, this, on(&MainWindow::Quit));
    for (CalcEdit* edit : {panel.KrEdit(), panel.ZelEdit(), panel.GolEdit()}) {
        connect(edit, &CalcEdit::Changed, this, on(&MainWindow::DrawStill));
    }
    connect(panel.DriftKrRadio(), &QRadioButton::toggled, this, onDriftChosen(panel.KrEdit()));
    connect(panel.DriftZelRadio(), &QRadioButton::toggled, this, onDriftChosen(panel.ZelEdit()));
    connect(panel.DriftGolRadio(), &QRadioButton::toggled, this, onDriftChosen(panel.GolEdit()));
    auto* keys = new KeyboardActions(this, panel_,
                                     {panel.StartButton(), panel.QuitButton(), panel.GrowButton(), panel.ShrinkButton(),
                                      panel.AboutButton(), panel.About()->CloseButton()});
    connect(keys, &KeyboardActions::StopAsked, this, on(&MainWindow::Stop));
    connect(frameTimer_, &QTimer::timeout, this, on(&MainWindow::NextFrame));
    connect(driftTimer_, &QTimer::timeout, this, [this] { DispatchRepeating([this] { DriftShares(); }); });
}

void MainWindow::ChooseSettingsFile() {
    const QString& folder = SettingsFolderOverride();
    if (folder.isEmpty()) {
        // Per user for an installed copy, which carries over a file found beside it.
        const QString program = QCoreApplication::applicationFilePath();
        store_.filePath = zuv::ChooseSettingsFile(QFile::encodeName(program).toStdString());
        store_.fallbackFilePath = zuv::FileBesideInstalledProgram(QFile::encodeName(program).toStdString());
    } else {
        const QString path = QDir(folder).filePath(QString::fromUtf8(kSettingsFileName));
        store_.filePath = QFile::encodeName(path).toStdString();
    }
    store_.keptCopyPath = zuv::KeptCopyFile(store_.filePath);
}

// ---------------------------------------------------------------------------------------
// Events and the show sequence

template <class Intent>
void MainWindow::Dispatch(Intent&& intent) {
    if (settingFromCode_ > 0) {
        try {
            intent();
        } catch (...) {
            if (!pending_) pending_ = std::current_exception();
        }
        return;
    }
    ErrorBox::Guard(intent);
}

template <class Intent>
void MainWindow::DispatchRepeating(Intent&& intent) {
    if (ErrorBox::IsShowing()) {
        // The box about the last failure is still open: the same failure is not told twice.
        try {
            intent();
        } catch (...) {}
        return;
    }
    Dispatch(intent);
}

void MainWindow::RethrowPending() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void MainWindow::SetEditValue(CalcEdit* edit, long double value) {
    {
        CountDuring setting(settingFromCode_);
        edit->SetValue(value);
    }
    RethrowPending();
}

void MainWindow::SetChecked(QAbstractButton* button, bool checked) {
    {
        CountDuring setting(settingFromCode_);
        button->setChecked(checked);
    }
    RethrowPending();
}

void MainWindow::RunShowSequence() {
    ErrorBox::Guard([this] { store_.RestoreOnShow(); });  // restores only while Active
    // The panel's full-screen box runs its handler as the restore checks it; before the panel
    // is built the held value is acted on here, a failure dropped as the restore drops it.
    if (startingUp_ && panel_ == nullptr && FullScreenChosen()) {
        try {
            ToggleFullScreen();
        } catch (...) {}
    }
    try {
        PrepareShow();
    } catch (const NoRoomForSize& error) {
        // Unlike the failures below, this one is the user's to know: the size they saved is kept
        // for a start with more memory, the window opens at the size it has.
        ErrorBox::Show(error);
    } catch (...) {
        // A failure here (a multiplier that cannot load, a size that is no number) is dropped
        // without a word: the window opens all the same.
    }
    if (centreWhenShown_) move(CentredPlace());
    centreWhenShown_ = false;
    startingUp_ = false;
    show();
}

void MainWindow::PrepareShow() {
    state_.phase = 0;
    LoadShares();
    DrawStill();
    if (sizeLocked_) return;
    const int side = WholeNumber::Parse(SizeText());
    CheckRoomFor(Bounded(side), Bounded(side));
    SetHeight(side);
    SetWidth(WholeNumber::Parse(SizeText()));
    // A saved size beyond what the window can take: the edit tells the size it really has.
    if (height() != side) SetSizeText(QString::number(height()));
    // At start-up picture and panel follow the saved size as they do after "+" and "-", so a
    // window opened at 800 x 800 has no 600 x 600 picture in its corner.
    if (startingUp_ && picture_->size() != size()) {
        FitPicture();
        CentrePanel();
        DrawStill();
    }
}

// The top-left corner that centres the window, at its size, on the screen it is on.
QPoint MainWindow::CentredPlace() const {
    const QRect screen = this->screen()->geometry();
    const int left = std::max(0, (screen.width() - width()) / 2);
    const int top = std::max(0, (screen.height() - height()) / 2);
    return {screen.x() + left, screen.y() + top};
}

void MainWindow::Recentre() {
    if (centreWhenShown_) return;
    centreWhenShown_ = true;
    RunShowSequence();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    ErrorBox::Guard([this] { store_.SaveOnClose(); });  // saves only while Active
    event->accept();
}

// ---------------------------------------------------------------------------------------
// The window's size

int MainWindow::Bounded(int side) { return std::clamp(side, kMinWindowSide, kMaxWindowSide); }

// Full screen is the whole screen, even one smaller than the smallest window (a scaled-down one).
int MainWindow::FullScreenSide(int screenSide) { return std::min(screenSide, kMaxWindowSide); }

void MainWindow::SetHeight(int value) { resize(width(), Bounded(value)); }

void MainWindow::SetWidth(int value) { resize(Bounded(value), height()); }

void MainWindow::FitPicture() {
    picture_->resize(picture_->width(), height());
    picture_->resize(width(), picture_->height());
    picture_->SetBitmapHeight(picture_->height());
    picture_->SetBitmapWidth(picture_->width());
}

// A window larger than the screen is centred at the screen's top-left corner (RunShowSequence):
// the panel goes to the middle of the part on the screen, where the user can reach it.
void MainWindow::CentrePanel() {
    if (panel_ == nullptr) {
        panelCentred_ = true;  // done when it is built, at the window's size then
        return;
    }
    const QSize screen = this->screen()->geometry().size();  // the screen the window is on
    panel_->move(panel_->x(), CentredOffset(std::min(height(), screen.height()), panel_->height()));
    panel_->move(CentredOffset(std::min(width(), screen.width()), panel_->width()), panel_->y());
}

void MainWindow::Resize(int delta) {
    CheckRoomFor(Bounded(width() + delta), Bounded(height() + delta));
    sizeLocked_ = true;
    QLineEdit* sizeEdit = panel_->SizeEdit();
    try {
        StoreOffDuring storeOff(store_);
        SetHeight(height() + delta);
        SetWidth(width() + delta);
        FitPicture();
        Recentre();
        CentrePanel();
    } catch (...) {
        // The window has its new size even when its bitmap could not follow; the size saved
        // for the next start is the one the window really has.
        sizeEdit->setText(QString::number(height()));
        throw;
    }
    sizeEdit->setText(QString::number(height()));
}

void MainWindow::Grow() { Resize(kSizeStep); }

void MainWindow::Shrink() { Resize(-kSizeStep); }

void MainWindow::ToggleFullScreen() {
    if (FullScreenChosen()) {
        const QRect screen = this->screen()->geometry();  // with several screens, the window's
        try {
            CheckRoomFor(FullScreenSide(screen.width()), FullScreenSide(screen.height()));
        } catch (const NoRoomForSize&) {
            UncheckFullScreen();
            throw;
        }
        sizeLocked_ = true;
        StoreOffDuring storeOff(store_);
        resize(FullScreenSide(screen.width()), FullScreenSide(screen.height()));
        move(CentredPlace());
        FitPicture();
        CentrePanel();
        // The size alone is full screen only where no window manager runs; one (Weston's
        // among them) takes (0,0) for no position and keeps its panel free. Asked before the
        // show, a window opened full screen is mapped so at once. Size and place come first:
        // Qt 6.4 answers any later geometry change (the show's own move among them) with a
        // request to leave full screen, which the manager obeys.
        setWindowState(windowState() | Qt::WindowFullScreen);
        Recentre();
    } else {
        sizeLocked_ = false;
        StoreOffDuring storeOff(store_);
        // Before the show's own size, which the manager's restore would otherwise undo.
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        Recentre();
        FitPicture();
        CentrePanel();
        DrawStill();
    }
}

// ---------------------------------------------------------------------------------------
// The still picture, start and stop

// Share by share, so that a load that fails keeps the shares loaded before it.
void MainWindow::LoadShares() { zuv::LoadSharesInto(Multipliers(), state_.shares); }

zuv::PanelMultipliers MainWindow::Multipliers() const {
    return panel_ != nullptr ? panel_->Multipliers() : controls_.Values().Multipliers();
}

QString MainWindow::SizeText() const {
    return panel_ != nullptr ? panel_->SizeEdit()->text()
                             : QString::fromStdString(controls_.Values().Text(zuv::kSizeControl));
}

void MainWindow::SetSizeText(const QString& text) {
    if (panel_ != nullptr)
        panel_->SizeEdit()->setText(text);
    else
        controls_.SetText(std::string(zuv::kSizeControl), text.toStdString());
}

bool MainWindow::FullScreenChosen() const {
    return panel_ != nullptr ? panel_->FullScreenBox()->isChecked() : controls_.Values().Truth(zuv::kFullScreenControl);
}

void MainWindow::UncheckFullScreen() {
    if (panel_ == nullptr) {
        controls_.SetTruth(std::string(zuv::kFullScreenControl), false);
        return;
    }
    const QSignalBlocker quiet(panel_->FullScreenBox());
    panel_->FullScreenBox()->setChecked(false);
}

void MainWindow::DrawStill() {
    ++stillDraws_;
    picture_->ShowStill(zuv::LoadShares(Multipliers()));
    unseenFrame_.reset();
}

void MainWindow::Start() {
    LoadShares();
    panel_->hide();
    Enable(frameTimer_);
    if (panel_->ChosenDrift() != zuv::DriftColour::kNone) Enable(driftTimer_);
}

void MainWindow::Stop() {
    frameTimer_->stop();
    panel_->show();

    if (panel_->NoDriftRadio()->isChecked()) return;
    // A nested loop: the drift goes on until the answer, which keeps the colours as they are then.
    if (!QuestionBox::AskYesNo(this, tr(kSaveTitle), tr(kSaveQuestion))) {
        return;
    }
    // The drifting share goes back into the edit it was loaded from.
    const zuv::DriftColour drift = panel_->ChosenDrift();
    if (drift == zuv::DriftColour::kNone) return;  // "Не изменять цвета" is checked already
    CalcEdit* const edit = drift == zuv::DriftColour::kKr    ? panel_->KrEdit()
                           : drift == zuv::DriftColour::kZel ? panel_->ZelEdit()
                                                             : panel_->GolEdit();
    SetEditValue(edit, state_.drifted.*zuv::DriftingShare(drift));
    SetChecked(panel_->NoDriftRadio(), true);
}

void MainWindow::Quit() { close(); }

// Choosing a drift for an edit gives it a value that can drift (0 cannot).
void MainWindow::ChooseDriftFor(CalcEdit* edit) {
    const long double value = edit->Value();
    const long double driftable = zuv::MultiplierForDrift(value);
    if (driftable != value) SetEditValue(edit, driftable);
}

// ---------------------------------------------------------------------------------------
// The timers' steps

void MainWindow::DriftShares() { zuv::DriftShares(panel_->ChosenDrift(), panel_->Multipliers(), state_, generator_); }

bool MainWindow::PictureSeen() const { return sight_->Seen(); }

void MainWindow::NextFrame() {
    zuv::RunTick(VariantText(panel_->VariantBox()), state_, generator_, [this](const zuv::PatternState& state) {
        if (PictureSeen()) {
            picture_->ShowFrame(state);
            unseenFrame_.reset();
        } else {
            unseenFrame_ = state;
        }
    });
}

}  // namespace zuv
