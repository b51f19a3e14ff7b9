#include "PictureBox.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The bitmap covers the whole widget after every size change; skip the erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Presses on other widgets go to them alone; the application sees them all.
    qApp->installEventFilter(this);
}

void PictureBox::SetBitmapHeight(int height) { ResizeBitmap(bitmap_.Width(), height); }

void PictureBox::SetBitmapWidth(int width) { ResizeBitmap(width, bitmap_.Height()); }

void PictureBox::ResizeBitmap(int width, int height) {
    if (width > 0 && height > 0 &&
        zuv::Raster::StrideFor(width) > maxBitmapBytes_ / static_cast<std::size_t>(height)) {
        throw std::length_error("Picture too large: " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels");
    }
    bitmap_.Resize(width, height);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Where the bitmap does not reach (only after a failed reallocation) the window shows.
    if (bitmap_.Width() < width() || bitmap_.Height() < height()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    if (bitmap_.Empty()) return;
    // Wraps the raster's rows; no copy of the pixels is made.
    const QImage image(bitmap_.Data(), bitmap_.Width(), bitmap_.Height(),
                       static_cast<qsizetype>(bitmap_.Stride()), QImage::Format_BGR888);
    painter.drawImage(0, 0, image);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    emit Clicked();
}

// Taken, not passed on to the window: a press the window got would count as one elsewhere.
void PictureBox::mousePressEvent(QMouseEvent*) { lastPressHere_ = true; }

bool PictureBox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched != this &&
        watched->isWidgetType()) {
        lastPressHere_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool pairedHere = std::exchange(lastPressHere_, true);
    if (event->button() != Qt::LeftButton || !pairedHere) return;
    releaseEndsDoubleClick_ = true;
    emit DoubleClicked();
}
