#pragma once

#include <cstddef>

#include <QWidget>

#include "Raster.h"

// The picture: shows its bitmap unscaled at the top-left corner and reports clicks the way
// the program expects them: a click at the first release of the left button, a double
// click at the second press, and the release that ends a double click is no click. A double
// click counts only when both its presses landed on the picture; when the first went to
// another widget (a quick second click after "Старт !" hid the panel) the second press is an
// ordinary press, and its release a click.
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
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResizeBitmap(int width, int height);

    zuv::Raster bitmap_;
    std::size_t maxBitmapBytes_ = zuv::Raster::kMaxBytes;
    bool releaseEndsDoubleClick_ = false;
    bool lastPressHere_ = false;  // whether the window's last press landed on the picture
};
