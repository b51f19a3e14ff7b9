#include "PictureBox.h"

#include <stdexcept>
#include <string>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // The bitmap covers the whole widget after every size change; skip the erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetBitmapHeight(int height) { ResizeBitmap(bitmap_.Width(), height); }

void PictureBox::SetBitmapWidth(int width) { ResizeBitmap(width, bitmap_.Height()); }

void PictureBox::ResizeBitmap(int width, int height) {
    if (width > 0 && height > 0 &&
        zuv::Raster::StrideFor(width, bitmap_.Layout()) > maxBitmapBytes_ / static_cast<std::size_t>(height)) {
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
    // Wraps the raster's rows; no copy of the pixels is made. Same format as the backing
    // store, so the draw is a row copy, not a conversion.
    const QImage image(bitmap_.Data(), bitmap_.Width(), bitmap_.Height(),
                       static_cast<qsizetype>(bitmap_.Stride()), QImage::Format_RGB32);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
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

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    releaseEndsDoubleClick_ = true;
    emit DoubleClicked();
}
