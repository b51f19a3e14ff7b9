#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "ColourDrift.h"
#include "PatternState.h"
#include "Random.h"
#include "Raster.h"
#include "Renderer.h"
#include "SettingsStore.h"
#include "StoredControlTable.h"
#include "StoredControls.h"

namespace zuv::web {

// A worker's part of a frame: of the rows' distances from the centre row 0 ... Cy, the part'th of
// `parts` even shares, the rows that far below the centre row and above it (a row and its
// mirror are one piece of work). The two bands' first rows and counts; the upper may be empty,
// and holds the rows just above the lower for part 0.
struct FramePart {
    std::int32_t upperTop = 0, upperRows = 0, lowerTop = 0, lowerRows = 0;
};
FramePart PartOfFrame(std::int32_t height, std::int32_t part, std::int32_t parts);

// A worker of the page: its own renderer and bands, kept from one frame to the next (the
// renderer's cache is the whole frame's: about 5 bytes a pixel of it).
class BandRenderer {
public:
    // The part'th of `parts` of the frame of width x height in `state` (PartOfFrame), as RGBA:
    // the upper band's rows, then the lower's, the bytes of those rows of the frame PageModel
    // renders. Throws what Renderer::RenderFrameRows and Raster throw (std::invalid_argument,
    // std::bad_alloc).
    const Raster& Render(std::int32_t width, std::int32_t height, std::int32_t part, std::int32_t parts,
                         const PatternState& state);
    const FramePart& Part() const { return part_; }

private:
    Renderer renderer_{1};
    Raster bands_{0, 0, PixelLayout::kRgbx32};
    FramePart part_;
};

// What the web page's panel holds and does, without the page: the controls' values, the
// settings store over them, the picture and the animation. The page's script only turns events
// into these calls and shows what they give back; every rule lives here or in engine/ and
// settings/. Single-threaded: the page's main thread (its workers each have a BandRenderer).
//
// The controls, their start-up values and bounds are the rows of kStoredControls; the values
// are read with ValueText's readers and the edits' rule (IsTypableMultiplier), the drift and
// the shares with the engine's rules, as the window reads and does them.
//
// The settings file lives in the module's own memory file system at kSettingsPath; the page
// copies its text to and from the browser's local storage.
class PageModel : public StoredControls {
public:
    static constexpr const char* kSettingsPath = "/zuv/mirtolan.ini";

    PageModel();

    // --- settings: the text of a mirtolan.ini, or nullopt for none kept yet.
    // Restores from it as the program does when it starts with this file: the start-up values,
    // then the file's (a value that does not convert is ignored, the rest still taken); then
    // draws the still picture at the restored size. The page's start and an import.
    void Restore(const std::optional<std::string>& fileText);
    // The file as the desktop program would write it now, over the text last restored or
    // imported (its other lines kept). Throws SettingsWriteError when it cannot be written.
    std::string SettingsText();

    // --- the panel's controls, as the user changes them
    const std::string& Variant() const { return variant_; }
    void SetVariant(const std::string& text) { variant_ = text; }
    // The edit's shown text. SetEditText is a keystroke: false, and nothing changes, for a text
    // the edit would not take; otherwise the still picture is drawn again.
    std::string EditText(const std::string& edit) const;
    bool SetEditText(const std::string& edit, const std::string& text);
    DriftColour Drift() const { return drift_; }
    void ChooseDrift(DriftColour drift);  // a drift radio checked: a multiplier of 0 becomes 10
    bool FullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on) { fullScreen_ = on; }
    // The size edit's text and the side it stands for, within the window's bounds.
    const std::string& SizeText() const { return sizeText_; }
    std::int32_t Side() const;
    // "+" and "-": the side one step larger or smaller, within bounds. False when a picture of
    // that size cannot be had; the old size stays.
    bool Resize(int steps);

    // --- the picture: its size (the side, or the screen while full screen); false, and the old
    // size and picture kept, when it cannot be had. Rendered as RGBA, the canvas's layout.
    bool SetPictureSize(std::int32_t width, std::int32_t height);
    void DrawStill();
    const std::uint8_t* Pixels() const { return rgba_.Data(); }
    std::int32_t Width() const { return rgba_.Width(); }
    std::int32_t Height() const { return rgba_.Height(); }
    // What the last change could not do, for the page to tell the user; empty when it all went.
    const std::string& LastError() const { return lastError_; }
    void SetError(std::string error) { lastError_ = std::move(error); }

    // --- the animation
    void Start();  // "Старт !": loads the shares (may throw InvalidFloatOperation), runs from here on
    // A click on the picture: stops; true when a drift is chosen and the page must ask whether
    // to keep the drifted colours.
    bool Stop();
    void KeepDrifted();  // the answer yes: the drifted shares into their edits, no drift
    bool Running() const { return running_; }
    // One tick, 10 ms of the animation: the drift step once a second, then the variant's rule;
    // the frame is rendered only when `render` (a page that can be seen). True when it was, or,
    // with `drawHere` false, when the page's workers are to render it from FrameState().
    bool Tick(bool render, bool drawHere = true);
    std::int64_t Ticks() const { return ticks_; }
    const PatternState& State() const { return state_; }
    // The state the last frame shown was drawn with, and that frame drawn here.
    const PatternState& FrameState() const { return frame_; }
    void DrawFrame();
    // Counts the pictures drawn into Pixels() (still or frame) and the sizes taken, so the page
    // knows whether Pixels() holds something its canvas does not show yet.
    std::uint64_t Drawn() const { return drawn_; }

    // StoredControls, for the settings store.
    std::string GetText(const std::string& control) override;
    void SetText(const std::string& control, const std::string& text) override;
    long double GetNumber(const std::string& control) override;
    void SetNumber(const std::string& control, long double value) override;
    bool GetTruth(const std::string& control) override;
    void SetTruth(const std::string& control, bool checked) override;

private:
    long double& Edit(const std::string& edit);
    const long double& Edit(const std::string& edit) const;
    std::string& EditShown(const std::string& edit);
    std::string& Text(const std::string& control);
    void SetEditValue(const std::string& edit, long double value);

    std::string variant_ = StoredControlNamed(kVariantControl).StartText();
    std::string sizeText_ = StoredControlNamed(kSizeControl).StartText();
    PanelMultipliers multipliers_ = StartMultipliers();
    std::map<std::string, std::string, std::less<>> shown_;  // each multiplier edit's text, by row
    DriftColour drift_ = DriftColour::kNone;
    bool fullScreen_ = StoredControlNamed(kFullScreenControl).truth;

    PatternState state_;
    PatternState frame_;
    std::uint64_t drawn_ = 0;
    Random generator_;
    Renderer renderer_{1};
    Raster rgba_{0, 0, PixelLayout::kRgbx32};  // the canvas's own bytes: red, green, blue, 0xFF
    bool running_ = false;
    std::int64_t ticks_ = 0;  // since Start
    std::string lastError_;
    SettingsStore store_{*this};
};

}  // namespace zuv::web
