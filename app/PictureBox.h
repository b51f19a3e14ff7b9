#pragma once

#include <cstddef>

#include <QWidget>

#include "Raster.h"

// The picture: shows its bitmap at the top-left corner and reports clicks the way the program
// expects them: a click at the first release of the left button, a double click at the second
// press, and the release that ends a double click is no click.
//
// The bitmap is kept in the display's own format (kBgrx32, which is QImage::Format_RGB32), so a
// paint is one plain copy of rows into the window's backing store. Under a device pixel ratio
// above 1 each bitmap pixel becomes a block of device pixels, never smoothed.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    zuv::Raster& Bitmap() { return bitmap_; }
    const zuv::Raster& Bitmap() const { return bitmap_; }

    // Each reallocates the bitmap, keeping the other dimension. A bitmap that cannot be had
    // throws (std::length_error, std::bad_alloc) and the previous picture stays.
    void SetBitmapHeight(int height);
    void SetBitmapWidth(int width);

    // The largest bitmap in bytes; below the raster's own limit only to provoke the failure.
    void SetMaxBitmapBytes(std::size_t bytes) { maxBitmapBytes_ = bytes; }

signals:
    void Clicked();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ResizeBitmap(int width, int height);

    zuv::Raster bitmap_{0, 0, zuv::PixelLayout::kBgrx32};
    std::size_t maxBitmapBytes_ = zuv::Raster::kMaxBytes;
    bool releaseEndsDoubleClick_ = false;
};
