#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

namespace zuv {

// Whether anyone can see a top-level widget: shown, not minimised, exposed, and not wholly
// covered by other windows. Qt does not tell the last: a covered X11 window stays "exposed" to
// it. The X server does, with VisibilityNotify, which this asks for on the widget's window
// (again whenever Qt makes a new one) and listens to. Elsewhere than on X11 a window is never
// taken to be covered.
//
//   WindowSight sight(window, [](bool seen) { ... });   // called on every change
class WindowSight : public QObject, public QAbstractNativeEventFilter {
public:
    WindowSight(QWidget* window, std::function<void(bool seen)> changed);
    ~WindowSight() override;
    WindowSight(const WindowSight&) = delete;
    WindowSight& operator=(const WindowSight&) = delete;

    bool Seen() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Listen();
    void Update();

    QWidget* window_;
    std::function<void(bool)> changed_;
    bool covered_ = false;
    bool seen_ = false;
};

}  // namespace zuv
