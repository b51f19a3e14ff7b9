#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QWidget>

#include "ColourShares.h"
#include "PacedThreads.h"
#include "PatternState.h"
#include "Raster.h"
#include "Renderer.h"

class QImage;
class QRegion;

namespace zuv {

// The picture: shows the still spiral or a frame of the animation at the top-left corner, and
// reports clicks the way the program expects them: a click at the first release of the left
// button, a double click at the second press, and the release that ends a double click is no
// click. A double click counts only when both its presses landed on the picture; when the
// first went to another widget (a quick second click after "Старт !" hid the panel) the second
// press is an ordinary press, and its release a click.
//
// The picture is drawn when Qt paints, straight into the window's backing store when that is a
// 32-bit image at one device pixel a pixel (the X server's format, kBgrx32): no picture of its
// own is kept, and a frame costs its render and nothing more. Otherwise (a device pixel ratio
// above 1, another format) it is rendered into a bitmap of its own and drawn from there, each
// pixel a block of device pixels, never smoothed.
//
// The frames of the animation come one a timer interval apart, and are rendered on as few of
// the renderer's threads as keep a render within half the interval (PacedThreads); a still
// picture is rendered on all.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    // The renderer must outlive the picture.
    PictureBox(zuv::Renderer& renderer, QWidget* parent = nullptr);

    // What the picture shows: the still from the next paint on, a frame at once.
    void ShowStill(const zuv::ColourShares& shares);
    void ShowFrame(const zuv::PatternState& state);

    // The picture's size in pixels, which the size setters below give it.
    int BitmapWidth() const { return width_; }
    int BitmapHeight() const { return height_; }

    // The picture as it is now shown, rendered into a bitmap: for tests and the fallback paint.
    // Valid until the next paint.
    const zuv::Raster& Bitmap() const;

    // Each sets a new size, keeping the other dimension. A picture that could not be had
    // throws (std::length_error) and the previous picture stays.
    void SetBitmapHeight(int height);
    void SetBitmapWidth(int width);

    // The largest picture in bytes; below the raster's own limit only to provoke the failure.
    void SetMaxBitmapBytes(std::size_t bytes) { maxBitmapBytes_ = bytes; }

    // How many paints drew straight into the backing store, and how many through the bitmap.
    std::int64_t DirectPaints() const { return directPaints_; }
    std::int64_t BitmapPaints() const { return bitmapPaints_; }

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
    void Resize(int width, int height);
    void Render(const zuv::PixelView& view) const;
    // The backing store's image when the picture can be drawn into it whole, else null.
    QImage* BackingStoreImage() const;
    void PaintIntoStore(QImage& image, const QRegion& dirty);

    zuv::Renderer& renderer_;
    mutable zuv::PacedThreads frameThreads_;
    std::optional<zuv::PatternState> frame_;  // none: the still picture of stillShares_
    zuv::ColourShares stillShares_;
    int width_ = 0;
    int height_ = 0;
    std::size_t maxBitmapBytes_ = zuv::Raster::kMaxBytes;
    // The fallback's picture, rendered when asked; stale once the content or size changes.
    mutable zuv::Raster bitmap_{0, 0, zuv::PixelLayout::kBgrx32};
    mutable bool bitmapCurrent_ = false;
    std::vector<std::uint8_t> kept_;  // pixels of other widgets, kept across a paint
    std::int64_t directPaints_ = 0;
    std::int64_t bitmapPaints_ = 0;
    bool releaseEndsDoubleClick_ = false;
    bool lastPressHere_ = false;  // whether the window's last press landed on the picture
};

}  // namespace zuv
