#include "TForm1.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include "AnimationTick.h"
#include "CalcEdit.h"
#include "ErrorBox.h"
#include "LoadMultiplier.h"
#include "PictureBox.h"
#include "QuestionBox.h"
#include "SettingsFilePath.h"
#include "WholeNumber.h"

TForm1* Form1 = nullptr;

namespace {

// The window's design values.
constexpr QRect kFormDesignRect{317, 116, 592, 573};
constexpr QRect kPictureDesignRect{0, 0, 600, 600};
const char* const kCaption = "Зув";

// Sizes the window may take: at least one pixel, at most 8192, past the widest display of
// today; 8192 x 8192 keeps the bitmap at 192 MiB and its still picture within seconds.
constexpr int kMinWindowSide = 1;
constexpr int kMaxWindowSide = 8192;
constexpr int kSizeStep = 50;

constexpr int kDriftIntervalMs = 1000;  // the platform timer's default; the form keeps it
constexpr int kFrameIntervalMs = 10;

// "MS Sans Serif" is not to be had here. DejaVu Sans carries Cyrillic on every Debian; its
// condensed face at 12 pixels leaves every caption room in its control.
const char* const kFontFamily = "DejaVu Sans Condensed";
constexpr int kPanelFontPixels = 12;
constexpr int kSizeFontPixels = 11;      // Eh
constexpr int kSignFontPixels = 19;      // "+" and "-"

const char* const kTightMark = "QRadioButton { spacing: 3px; }";

constexpr QColor kAqua{0, 255, 255};
constexpr QColor kMemoColour{240, 251, 255};
constexpr int kMemoMargin = 2;  // Qt's 4 would cut the sixth line

// The settings panel and what lies on it, in pixels inside its parent.
constexpr QRect kPanelRect{96, 200, 401, 185};
constexpr QRect kLabel5Rect{8, 8, 56, 16};
constexpr QRect kCvarRect{64, 8, 81, 24};
constexpr int kCvarItemHeight = 16;
constexpr QRect kButton6Rect{232, 8, 75, 25};
constexpr QRect kLabel6Rect{168, 40, 162, 16};
constexpr QRect kLabel1Rect{8, 56, 50, 16};
constexpr QRect kEhRect{64, 56, 41, 21};
constexpr QRect kLabel2Rect{160, 56, 60, 16};
constexpr QRect kLabel3Rect{224, 56, 62, 16};
constexpr QRect kLabel4Rect{288, 56, 59, 16};
constexpr QRect kKrRect{160, 72, 57, 21};
constexpr QRect kZelRect{224, 72, 57, 21};
constexpr QRect kGolRect{288, 72, 57, 21};
constexpr QRect kButton4Rect{8, 88, 41, 25};
constexpr QRect kButton5Rect{72, 88, 41, 25};
constexpr QRect kLabel7Rect{160, 96, 177, 16};
constexpr QRect kCizmkRect{144, 112, 81, 17};
constexpr QRect kCizmzRect{232, 112, 73, 17};
constexpr QRect kCizmgRect{304, 112, 81, 17};
constexpr QRect kRb1Rect{192, 128, 145, 17};
constexpr QRect kCvesRect{8, 136, 121, 17};
constexpr QRect kBitBtn1Rect{160, 152, 75, 25};
constexpr QRect kButton3Rect{304, 152, 75, 25};
constexpr QRect kPaRect{104, 32, 217, 137};
constexpr QRect kAvtorRect{8, 8, 201, 97};
constexpr QRect kButton7Rect{64, 104, 75, 25};


const char* const kSettingsFileName = "mirtolan.ini";
const char* const kAuthor = "Zuv developers";
const char* const kSourcePage = "https://zuv.example.org/source";
const char* const kHomePage = ZUV_HOME_PAGE;

const char* const kSaveTitle = "Сохранение цветовой гаммы";
const char* const kSaveQuestion = "Сохранить палитру ?";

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

QLabel* MakeLabel(QWidget* parent, const char* text, const QRect& rect) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

template <class Button>
Button* MakeButton(QWidget* parent, const char* text, const QRect& rect) {
    auto* button = new Button(QString::fromUtf8(text), parent);
    button->setGeometry(rect);
    return button;
}

QFont PixelFont(int pixels) {
    QFont font(QString::fromUtf8(kFontFamily));
    font.setPixelSize(pixels);
    return font;
}

// The settings store is switched off while a size handler reshapes the window and on again
// at its end; should the handler fail half-way, the store comes back on all the same, so the
// user's settings are still saved when the program closes.
class StoreOffDuring {
public:
    explicit StoreOffDuring(zuv::FormStorage& store) : store_(store) { store_.Active = false; }
    ~StoreOffDuring() { store_.Active = true; }
    StoreOffDuring(const StoreOffDuring&) = delete;
    StoreOffDuring& operator=(const StoreOffDuring&) = delete;

private:
    zuv::FormStorage& store_;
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

int Clamp(int side) { return std::clamp(side, kMinWindowSide, kMaxWindowSide); }

// Half the window less half the panel, computed with the halves and cut toward zero.
int CentredOffset(int window, int panel) {
    return static_cast<int>(std::trunc(window / 2.0 - panel / 2.0));
}

}  // namespace

TForm1::TForm1() : QWidget(nullptr, Qt::FramelessWindowHint) {
    Form1 = this;
    BuildWindow();
    BuildPanel();
    BuildAboutPanel();
    SetTabOrder();
    ConnectHandlers();
    // From here on the settings store has the show, close and destroy events.
    ErrorBox::Guard([this] { FormCreate(); });
    // The form is built visible, so it is shown at once, still inside its construction.
    RunShowSequence();
}

TForm1::~TForm1() {
    ErrorBox::Guard([this] { Fs1.SaveOnDestroy(); });
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::SetSettingsFolder(const QString& folder) { SettingsFolderOverride() = folder; }

// ---------------------------------------------------------------------------------------
// Building the window

void TForm1::BuildWindow() {
    setWindowTitle(QString::fromUtf8(kCaption));
    setGeometry(kFormDesignRect);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    setFont(PixelFont(kPanelFontPixels));

    Izuv = new PictureBox(this);
    Izuv->setGeometry(kPictureDesignRect);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kDriftIntervalMs);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kFrameIntervalMs);
    Timer2->setTimerType(Qt::PreciseTimer);

    Astart.OnExecute = [this] { AstartExecute(); };
}

void TForm1::BuildPanel() {
    pnast = new QFrame(this);  // created after the picture, so it lies over it
    pnast->setGeometry(kPanelRect);
    pnast->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette colours = pnast->palette();
    colours.setColor(QPalette::Window, kAqua);
    pnast->setPalette(colours);
    pnast->setAutoFillBackground(true);
    pnast->setFont(PixelFont(kPanelFontPixels));

    Label5 = MakeLabel(pnast, "Вариант", kLabel5Rect);
    Cvar = new QComboBox(pnast);
    Cvar->setGeometry(kCvarRect);
    Cvar->setEditable(true);
    Cvar->addItems({"1", "2", "3", "4"});
    Cvar->setInsertPolicy(QComboBox::NoInsert);
    Cvar->setEditText("1");
    // The plain item delegate honours a size hint per item; the menu-like default does not.
    Cvar->setItemDelegate(new QStyledItemDelegate(Cvar));
    for (int i = 0; i < Cvar->count(); ++i) {
        Cvar->setItemData(i, QSize(0, kCvarItemHeight), Qt::SizeHintRole);
    }
    Button6 = MakeButton<QPushButton>(pnast, "О авторе", kButton6Rect);
    Label6 = MakeLabel(pnast, "Уменьшение доли цвета ", kLabel6Rect);
    Label1 = MakeLabel(pnast, "Размер", kLabel1Rect);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Eh = new QLineEdit("600", pnast);
    Eh->setGeometry(kEhRect);
    Eh->setFont(PixelFont(kSizeFontPixels));
    Eh->setEnabled(false);
    Label2 = MakeLabel(pnast, "Красный-", kLabel2Rect);
    Label3 = MakeLabel(pnast, "Зеленый-", kLabel3Rect);
    Label4 = MakeLabel(pnast, "Голубой-", kLabel4Rect);

    kr = new CalcEdit(pnast);
    kr->setGeometry(kKrRect);
    kr->SetValue(0);
    zel = new CalcEdit(pnast);
    zel->setGeometry(kZelRect);
    zel->SetValue(1);
    gol = new CalcEdit(pnast);
    gol->setGeometry(kGolRect);
    gol->SetValue(250);

    Button4 = MakeButton<QPushButton>(pnast, "+", kButton4Rect);
    Button4->setFont(PixelFont(kSignFontPixels));
    Button5 = MakeButton<QPushButton>(pnast, "-", kButton5Rect);
    Button5->setFont(PixelFont(kSignFontPixels));
    Label7 = MakeLabel(pnast, "Изменять цвет в процессе ", kLabel7Rect);

    // The four radio buttons share one parent and so form one group.
    cizmk = MakeButton<QRadioButton>(pnast, "Изменять", kCizmkRect);
    cizmz = MakeButton<QRadioButton>(pnast, "Изменять", kCizmzRect);
    cizmg = MakeButton<QRadioButton>(pnast, "Изменять", kCizmgRect);
    Rb1 = MakeButton<QRadioButton>(pnast, "Не изменять цвета", kRb1Rect);
    Rb1->setChecked(true);
    // The platform's gap between mark and caption; Qt's wider default cuts off "Изменять".
    for (QRadioButton* radio : {cizmk, cizmz, cizmg, Rb1}) radio->setStyleSheet(kTightMark);
    Cves = MakeButton<QCheckBox>(pnast, "Во весь экран", kCvesRect);
    BitBtn1 = MakeButton<QPushButton>(pnast, "Старт !", kBitBtn1Rect);
    Button3 = MakeButton<QPushButton>(pnast, "Выход", kButton3Rect);
}

void TForm1::BuildAboutPanel() {
    Pa = new QFrame(pnast);
    Pa->setGeometry(kPaRect);
    Pa->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette colours = Pa->palette();
    colours.setColor(QPalette::Window, palette().color(QPalette::Window));  // not the aqua
    Pa->setPalette(colours);
    Pa->setAutoFillBackground(true);

    Avtor = new QPlainTextEdit(Pa);
    Avtor->setGeometry(kAvtorRect);
    Avtor->setFrameShape(QFrame::NoFrame);
    // Like the platform's memo: no scroll bars, whatever part of the text does not fit.
    Avtor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Avtor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Avtor->document()->setDocumentMargin(kMemoMargin);
    QPalette memo = Avtor->palette();
    memo.setColor(QPalette::Base, kMemoColour);
    Avtor->setPalette(memo);
    Avtor->viewport()->setCursor(Qt::PointingHandCursor);
    const QStringList lines{QString::fromUtf8(kAuthor),
                            QString::fromUtf8(kHomePage),
                            QString::fromUtf8(kSourcePage),
                            QString(),
                            QString::fromUtf8("Кликните чтобы перейти"),
                            QString::fromUtf8(" на домашнею страничку"),
                            QString()};
    Avtor->setPlainText(lines.join('\n'));
    Avtor->viewport()->installEventFilter(this);

    Button7 = MakeButton<QPushButton>(Pa, "Закрыть", kButton7Rect);
    Pa->hide();
}

void TForm1::SetTabOrder() {
    QWidget* const panelOrder[] = {kr->LineEdit(), zel->LineEdit(), gol->LineEdit(), BitBtn1,
                                   Cvar,           Button3,         Button4,         Button5,
                                   cizmk,          cizmz,           cizmg,           Rb1,
                                   Eh,             Cves,            Button6,         Avtor,
                                   Button7};
    for (std::size_t i = 1; i < std::size(panelOrder); ++i) {
        QWidget::setTabOrder(panelOrder[i - 1], panelOrder[i]);
    }
}

void TForm1::ConnectHandlers() {
    const auto on = [this](Handler handler) { return [this, handler] { Dispatch(handler); }; };
    const auto onChecked = [this](Handler handler) {
        return [this, handler](bool checked) {
            if (checked) Dispatch(handler);  // unchecking runs nothing
        };
    };
    connect(Izuv, &PictureBox::Clicked, this, on(&TForm1::IzuvClick));
    connect(Izuv, &PictureBox::DoubleClicked, this, on(&TForm1::IzuvDblClick));
    connect(Button4, &QPushButton::clicked, this, on(&TForm1::Button4Click));
    connect(Button5, &QPushButton::clicked, this, on(&TForm1::Button5Click));
    connect(Cves, &QCheckBox::toggled, this, on(&TForm1::CvesClick));
    connect(BitBtn1, &QPushButton::clicked, this, on(&TForm1::BitBtn1Click));
    connect(Button3, &QPushButton::clicked, this, on(&TForm1::Button3Click));
    connect(Button6, &QPushButton::clicked, this, on(&TForm1::Button6Click));
    connect(Button7, &QPushButton::clicked, this, on(&TForm1::Button7Click));
    connect(kr, &CalcEdit::Changed, this, on(&TForm1::krChange));
    connect(zel, &CalcEdit::Changed, this, on(&TForm1::zelChange));
    connect(gol, &CalcEdit::Changed, this, on(&TForm1::golChange));
    connect(cizmk, &QRadioButton::toggled, this, onChecked(&TForm1::cizmkClick));
    connect(cizmz, &QRadioButton::toggled, this, onChecked(&TForm1::cizmzClick));
    connect(cizmg, &QRadioButton::toggled, this, onChecked(&TForm1::cizmgClick));
    connect(Timer2, &QTimer::timeout, this, on(&TForm1::Timer2Timer));
    connect(Timer1, &QTimer::timeout, this, [this] { DispatchRepeating(&TForm1::Timer1Timer); });
}

// ---------------------------------------------------------------------------------------
// Events and the show sequence

void TForm1::Dispatch(Handler handler) {
    if (settingFromCode_ > 0) {
        try {
            (this->*handler)();
        } catch (...) {
            if (!pending_) pending_ = std::current_exception();
        }
        return;
    }
    ErrorBox::Guard([this, handler] { (this->*handler)(); });
}

void TForm1::DispatchRepeating(Handler handler) {
    if (ErrorBox::IsShowing()) {
        // The box about the last failure is still open: the same failure is not told twice.
        try {
            (this->*handler)();
        } catch (...) {
        }
        return;
    }
    Dispatch(handler);
}

void TForm1::RethrowPending() {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

void TForm1::SetEditValue(CalcEdit* edit, long double value) {
    {
        CountDuring setting(settingFromCode_);
        edit->SetValue(value);
    }
    RethrowPending();
}

void TForm1::SetChecked(QAbstractButton* button, bool checked) {
    {
        CountDuring setting(settingFromCode_);
        button->setChecked(checked);
    }
    RethrowPending();
}

void TForm1::RunShowSequence() {
    ErrorBox::Guard([this] { Fs1.RestoreOnShow(); });  // restores only while Active
    try {
        FormShow();
    } catch (...) {
        // The show handler's failures are dropped without a word.
    }
    if (position_ == TPosition::poScreenCenter) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int left = std::max(0, (screen.width() - Width()) / 2);
        const int top = std::max(0, (screen.height() - Height()) / 2);
        move(screen.x() + left, screen.y() + top);
    }
    position_ = TPosition::poDesigned;
    startingUp_ = false;
    show();
}

void TForm1::SetPosition(TPosition mode) {
    if (mode == position_) return;
    position_ = mode;
    if (mode == TPosition::poScreenCenter) RunShowSequence();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The form has no close-request handler of its own, so the close goes ahead.
    ErrorBox::Guard([this] { Fs1.SaveOnClose(); });  // saves only while Active
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Avtor->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Dispatch(&TForm1::AvtorClick);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The window

void TForm1::SetHeight(int value) { resize(Width(), Clamp(value)); }

void TForm1::SetWidth(int value) { resize(Clamp(value), Height()); }

void TForm1::FitPicture() {
    Form1->Izuv->resize(Form1->Izuv->width(), Form1->Height());
    Form1->Izuv->resize(Form1->Width(), Form1->Izuv->height());
    Form1->Izuv->SetBitmapHeight(Form1->Izuv->height());
    Form1->Izuv->SetBitmapWidth(Form1->Izuv->width());
}

void TForm1::CentrePanel() {
    pnast->move(pnast->x(), CentredOffset(Form1->Height(), pnast->height()));
    pnast->move(CentredOffset(Form1->Width(), pnast->width()), pnast->y());
}

void TForm1::LoadShares() {
    State.shares.blue = zuv::LoadMultiplier(kr->Value());
    State.shares.red = zuv::LoadMultiplier(zel->Value());
    State.shares.green = zuv::LoadMultiplier(gol->Value());
}

zuv::PanelMultipliers TForm1::Panel() const { return {kr->Value(), zel->Value(), gol->Value()}; }

zuv::DriftColour TForm1::Drift() const {
    if (cizmk->isChecked()) return zuv::DriftColour::kKr;
    if (cizmz->isChecked()) return zuv::DriftColour::kZel;
    if (cizmg->isChecked()) return zuv::DriftColour::kGol;
    return zuv::DriftColour::kNone;
}

void TForm1::FormCreate() {
    // The raster is always 24 bits a pixel; only its size is set here.
    Form1->Izuv->SetBitmapHeight(Form1->Izuv->height());
    Form1->Izuv->SetBitmapWidth(Form1->Izuv->width());
    // Qt paints every widget through a back buffer already.
    DoubleBuffered = true;
    const QString& folder = SettingsFolderOverride();
    if (folder.isEmpty()) {
        // Beside the program, unless its folder is not the user's to write (a packaged copy).
        const QString program = QCoreApplication::applicationFilePath();
        Fs1.IniFileName = zuv::ChooseSettingsFile(QFile::encodeName(program).toStdString());
    } else {
        const QString path = QDir(folder).filePath(QString::fromUtf8(kSettingsFileName));
        Fs1.IniFileName = QFile::encodeName(path).toStdString();
    }
}

void TForm1::FormShow() {
    State.Phase = 0;
    LoadShares();
    Astart.Execute();
    if (SizeLocked) return;
    const int height = WholeNumber::Parse(Eh->text());
    Form1->SetHeight(height);
    Form1->SetWidth(WholeNumber::Parse(Eh->text()));
    // A saved size beyond what the window can take: Eh tells the size the window really has.
    if (Form1->Height() != height) Eh->setText(QString::number(Form1->Height()));
    // At start-up picture and panel follow the saved size as they do after "+" and "-", so a
    // window opened at 800 x 800 has no 600 x 600 picture in its corner.
    if (startingUp_ && Form1->Izuv->size() != Form1->size()) {
        FitPicture();
        CentrePanel();
        Astart.Execute();
    }
}

void TForm1::AstartExecute() {
    ++astartRuns_;
    PatternRenderer.RenderStill(Form1->Izuv->Bitmap(), zuv::LoadShares(Panel()));
    Form1->Izuv->repaint();
}

void TForm1::Resize(int delta) {
    SizeLocked = true;
    try {
        StoreOffDuring storeOff(Fs1);
        Form1->SetHeight(Form1->Height() + delta);
        Form1->SetWidth(Form1->Width() + delta);
        FitPicture();
        Form1->RecentreWindow();
        CentrePanel();
    } catch (...) {
        // The window has its new size even when its bitmap could not follow; the size saved
        // for the next start is the one the window really has.
        Eh->setText(QString::number(Form1->Height()));
        throw;
    }
    Eh->setText(QString::number(Form1->Height()));
}

void TForm1::Button4Click() { Resize(kSizeStep); }

void TForm1::Button5Click() { Resize(-kSizeStep); }

void TForm1::CvesClick() {
    if (Cves->isChecked()) {
        SizeLocked = true;
        StoreOffDuring storeOff(Fs1);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Form1->SetHeight(screen.height());
        Form1->SetWidth(screen.width());
        FitPicture();
        CentrePanel();
        Form1->RecentreWindow();
    } else {
        SizeLocked = false;
        StoreOffDuring storeOff(Fs1);
        Form1->RecentreWindow();
        FitPicture();
        CentrePanel();
        Astart.Execute();
    }
}

void TForm1::IzuvDblClick() { Form1->close(); }

// ---------------------------------------------------------------------------------------
// The panel

void TForm1::BitBtn1Click() {
    LoadShares();
    pnast->hide();
    Enable(Timer2);
    if (cizmk->isChecked() || cizmz->isChecked() || cizmg->isChecked()) Enable(Timer1);
}

void TForm1::Button3Click() { Form1->close(); }

void TForm1::krChange() { Astart.Execute(); }

void TForm1::zelChange() { Astart.Execute(); }

void TForm1::golChange() { Astart.Execute(); }

void TForm1::KeepDriftable(CalcEdit* edit) {
    const long double value = edit->Value();
    const long double wanted = zuv::MultiplierForDrift(value);
    if (wanted != value) SetEditValue(edit, wanted);
}

void TForm1::cizmkClick() { KeepDriftable(kr); }

void TForm1::cizmzClick() { KeepDriftable(zel); }

void TForm1::cizmgClick() { KeepDriftable(gol); }

void TForm1::Button6Click() {
    Pa->show();
    Pa->raise();
}

void TForm1::Button7Click() { Pa->hide(); }

void TForm1::AvtorClick() {
    // Whether a browser opened is not examined, as nothing could be done about it.
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(kHomePage)));
}

void TForm1::IzuvClick() {
    Timer2->stop();
    pnast->show();

    if (Rb1->isChecked()) return;
    // A nested loop: Timer1 goes on ticking until the answer, which keeps the memory as it is then.
    if (!QuestionBox::AskYesNo(this, QString::fromUtf8(kSaveTitle), QString::fromUtf8(kSaveQuestion))) {
        return;
    }
    if (cizmk->isChecked()) SetEditValue(kr, State.drifted.blue);
    if (cizmz->isChecked()) SetEditValue(zel, State.drifted.red);
    if (cizmg->isChecked()) SetEditValue(gol, State.drifted.green);
    SetChecked(Rb1, true);
}

// ---------------------------------------------------------------------------------------
// The timers

void TForm1::Timer1Timer() { zuv::DriftShares(Drift(), Panel(), State, Generator); }

void TForm1::Timer2Timer() {
    // The raster is always 24 bits a pixel.
    const std::string variant = VariantText(Cvar);
    zuv::RunTick(variant, State, Generator, [this](const zuv::PatternState& state) {
        PatternRenderer.RenderFrame(Izuv->Bitmap(), state);
        Izuv->repaint();
    });
}
