#include "PictureBox.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "AnimationSequence.h"

namespace zuv {

namespace {

// Half the frame interval: the other half is for the put and the server's copy.
constexpr double kFrameRenderBudgetSeconds = zuv::AnimationSequence::kFrameIntervalMs / 1000.0 / 2;

}  // namespace

PictureBox::PictureBox(zuv::Renderer& renderer, QWidget* parent)
    : QWidget(parent), renderer_(renderer), frameThreads_(renderer.Threads(), kFrameRenderBudgetSeconds) {
    // The picture covers the whole widget after every size change; skip the erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Presses on other widgets go to them alone; the application sees them all.
    qApp->installEventFilter(this);
}

void PictureBox::ShowStill(const zuv::ColourShares& shares) {
    frame_.reset();
    stillShares_ = shares;
    bitmapCurrent_ = false;
    update();
}

void PictureBox::ShowFrame(const zuv::PatternState& state) {
    frame_ = state;
    bitmapCurrent_ = false;
    // Painted now: update() would wait for Qt's idle timer (5 ms, half a frame's interval).
    repaint();
}

void PictureBox::SetBitmapHeight(int height) { Resize(width_, height); }

void PictureBox::SetBitmapWidth(int width) { Resize(width, height_); }

void PictureBox::Resize(int width, int height) {
    if (width > 0 && height > 0 &&
        zuv::Raster::StrideFor(width, bitmap_.Layout()) > maxBitmapBytes_ / static_cast<std::size_t>(height)) {
        throw std::length_error("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels");
    }
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    bitmapCurrent_ = false;
    update();
}

void PictureBox::Render(const zuv::PixelView& view) const {
    if (view.Empty()) return;
    if (frame_) {
        renderer_.SetThreadLimit(frameThreads_.Threads());
        const auto begin = std::chrono::steady_clock::now();
        renderer_.RenderFrame(view, *frame_);
        frameThreads_.Rendered(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    } else {
        renderer_.SetThreadLimit(0);
        renderer_.RenderStill(view, stillShares_);
    }
}

const zuv::Raster& PictureBox::Bitmap() const {
    if (!bitmapCurrent_) {
        bitmap_.Resize(width_, height_);
        Render(bitmap_.View());
        bitmapCurrent_ = true;
    }
    return bitmap_;
}

QImage* PictureBox::BackingStoreImage() const {
    QBackingStore* store = backingStore();
    if (store == nullptr || devicePixelRatio() != 1) return nullptr;
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Qt's X11 store takes the premultiplied format for its blends; with the fourth byte 0xFF
    // it holds the same bytes as Format_RGB32.
    const QImage::Format format = image->format();
    // Shared with another image, bits() would write into a copy of its own.
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1 || !image->isDetached())
        return nullptr;
    const QRect picture(mapTo(window(), QPoint(0, 0)), QSize(width_, height_));
    if (!rect().contains(QRect(0, 0, width_, height_)) || !image->rect().contains(picture)) return nullptr;
    return image;
}

void PictureBox::PaintIntoStore(QImage& image, const QRegion& dirty) {
    const QPoint corner = mapTo(window(), QPoint(0, 0));
    // The whole picture is written, also outside the region Qt repaints. There it holds the same
    // picture already (a new picture repaints it whole), except where another widget lies over
    // it and is not repainted now: those pixels are put back afterwards.
    QRegion keep;
    if (parentWidget() != nullptr) {
        const QRegion beyond = QRegion(0, 0, width_, height_) - dirty;
        for (const QObject* child : parentWidget()->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (sibling == nullptr || sibling == this || !sibling->isVisible() || sibling->isWindow()) continue;
            keep += beyond.intersected(sibling->geometry().translated(-pos()));
        }
    }
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    std::uint8_t* origin = image.bits() + static_cast<std::size_t>(corner.y()) * stride +
                           static_cast<std::size_t>(corner.x()) * 4;  // the store's own memory: no copy
    const auto rowsOf = [&](const QRect& r, auto&& each) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            each(origin + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(r.left()) * 4,
                 static_cast<std::size_t>(r.width()) * 4);
    };
    kept_.clear();
    for (const QRect& r : keep)
        rowsOf(r, [&](std::uint8_t* row, std::size_t n) { kept_.insert(kept_.end(), row, row + n); });
    Render({origin, width_, height_, stride, zuv::PixelLayout::kBgrx32});
    std::size_t at = 0;
    for (const QRect& r : keep) {
        rowsOf(r, [&](std::uint8_t* row, std::size_t n) {
            std::copy_n(kept_.data() + at, n, row);
            at += n;
        });
    }
    ++directPaints_;
}

void PictureBox::paintEvent(QPaintEvent* event) {
    const QRect picture(0, 0, width_, height_);
    QImage* store = picture.isEmpty() ? nullptr : BackingStoreImage();
    if (store != nullptr) {
        PaintIntoStore(*store, event->region());
        // The fallback's bitmap, should one have been needed, is not kept beside the store.
        if (bitmap_.SizeBytes() > 0) {
            bitmap_ = zuv::Raster(0, 0, zuv::PixelLayout::kBgrx32);
            bitmapCurrent_ = false;
        }
        if (picture.contains(rect())) return;
    }
    QPainter painter(this);
    // Where the picture does not reach (only after a failed size change) the window shows.
    if (!picture.contains(rect())) {
        painter.setClipRegion(QRegion(rect()) - QRegion(picture));
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setClipping(false);
    }
    if (store != nullptr || picture.isEmpty()) return;
    const zuv::Raster* bitmap = nullptr;
    try {
        bitmap = &Bitmap();
    } catch (const std::bad_alloc&) {
        painter.fillRect(picture, palette().color(QPalette::Window));  // no memory for it now
        return;
    }
    ++bitmapPaints_;
    // Wraps the bitmap's rows; no copy of the pixels is made. Same format as the backing
    // store, so the draw is a row copy, or a block per pixel under a device pixel ratio.
    const QImage image(bitmap->Data(), bitmap->Width(), bitmap->Height(), static_cast<qsizetype>(bitmap->Stride()),
                       QImage::Format_RGB32);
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

}  // namespace zuv
