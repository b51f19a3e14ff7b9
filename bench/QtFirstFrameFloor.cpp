// The floor under zuv's start-up: a Qt Widgets program with one 600 x 600 window that fills
// itself with one colour, and nothing else (no panel, no settings, no engine). Timed by
// zuv_startup_bench like zuv, it holds exec, loading Qt and its plugins, QApplication, the X
// server's handling of a new client and Qt's first paint; what zuv takes beyond it is its own.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class FilledWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FilledWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.setFixedSize(600, 600);
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}
