#include "AboutPanel.h"

#include <QDesktopServices>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

#include "ProjectInfo.h"

namespace zuv {

namespace {

// In pixels inside the settings panel, and inside the about panel.
constexpr QRect kAboutPanelRect{104, 32, 217, 137};
constexpr QRect kTextRect{8, 8, 201, 97};
constexpr QRect kCloseButtonRect{64, 105, 75, 25};

constexpr QColor kTextBackground{240, 251, 255};
constexpr int kTextMargin = 2;  // a wider one would cut the sixth line

const char* const kAuthor = "Zuv developers";

// The about text takes pastes and drops as plain text only. Qt's own insertion (Debian's 6.4.2)
// dies of SIGSEGV on the clipboard of an X display that nobody owns, the paste then bringing
// data with no text in it; and rich text has no business in a memo of seven lines.
class PlainTextMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override { return source && source->hasText(); }
    void insertFromMimeData(const QMimeData* source) override {
        if (source && source->hasText()) insertPlainText(source->text());
    }
};

}  // namespace

QString AboutPanel::BuildHomePage() { return QString::fromUtf8(zuv::project::kHomePage); }

void AboutPanel::OpenHomePage() const {
    // No address, nothing to open; whether a browser opened is not examined either, as nothing
    // could be done about it.
    if (homePage_.isEmpty()) return;
    QDesktopServices::openUrl(QUrl(homePage_));
}

AboutPanel::AboutPanel(QWidget* settingsPanel, const QString& homePage) : QFrame(settingsPanel), homePage_(homePage) {
    setGeometry(kAboutPanelRect);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));  // the window's grey, not the aqua
    setPalette(colours);
    setAutoFillBackground(true);

    text_ = new PlainTextMemo(this);
    text_->setGeometry(kTextRect);
    text_->setFrameShape(QFrame::NoFrame);
    // No scroll bars: the text is short, and whatever does not fit is not worth scrolling to.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->document()->setDocumentMargin(kTextMargin);
    QPalette textColours = text_->palette();
    textColours.setColor(QPalette::Base, kTextBackground);
    text_->setPalette(textColours);
    text_->viewport()->setCursor(Qt::PointingHandCursor);
    const QStringList lines{QString::fromUtf8(kAuthor),   homePage_, QString(), QString(), tr("Кликните чтобы перейти"),
                            tr(" на домашнею страничку"), QString()};
    text_->setPlainText(lines.join('\n'));
    // Tab leaves the text, as it does every other control, so the keyboard reaches "Закрыть".
    text_->setTabChangesFocus(true);
    text_->viewport()->installEventFilter(this);

    closeButton_ = new QPushButton(tr("Закрыть"), this);
    closeButton_->setGeometry(kCloseButtonRect);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

bool AboutPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenHomePage();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace zuv
