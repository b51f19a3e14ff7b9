#include "PageModel.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "AnimationSequence.h"
#include "AnimationTick.h"
#include "AsciiText.h"
#include "PolarField.h"
#include "ColourShares.h"
#include "StoredPanel.h"
#include "ValueText.h"

namespace zuv::web {

namespace {

// The row of a stored control of that kind; throws std::invalid_argument for none.
const StoredControl& RowOf(std::string_view control, StoredKind kind, const char* kindName) {
    for (const StoredControl& row : kStoredControls)
        if (row.name == control && row.kind == kind) return row;
    throw std::invalid_argument("No stored " + std::string(kindName) + " control named '" + std::string(control) + "'");
}

// The multiplier edit a drift moves.
std::string EditOf(DriftColour drift) {
    for (const StoredControl& row : kStoredControls)
        if (row.multiplier != nullptr && row.multiplier == DriftingMultiplier(drift)) return std::string(row.name);
    throw std::invalid_argument("No multiplier edit drifts here");
}

// The edit's text read as the window's edit reads it: an infinity past long double's range,
// which the load then refuses; 0 for what is no number (empty, a lone sign).
long double ReadEdit(const std::string& text) { return ValueText::ParseNumberOrInfinity(Trim(text), ".").value_or(0); }

// How an edit shows a value set from the program: what it holds, "" for 0.
std::string ShownText(long double value) {
    const long double shown = ShownMultiplier(value);
    return shown == 0 ? std::string() : ValueText::FormatNumber(shown);
}

}  // namespace

PageModel::PageModel() {
    mkdir("/zuv", 0700);
    store_.filePath = kSettingsPath;
    for (const StoredControl& row : kStoredControls) {
        if (row.multiplier != nullptr) shown_[std::string(row.name)] = ShownText(row.number);
        if (row.drift != DriftColour::kNone && row.truth) drift_ = row.drift;
    }
    SetPictureSize(StoredPanel::kStartSide, StoredPanel::kStartSide);
}

void PageModel::Restore(const std::optional<std::string>& fileText) {
    // As the program starting with this file: the start-up values, then the file's.
    {
        const PageModel fresh;
        variant_ = fresh.variant_;
        sizeText_ = fresh.sizeText_;
        multipliers_ = fresh.multipliers_;
        shown_ = fresh.shown_;
        drift_ = fresh.drift_;
        fullScreen_ = fresh.fullScreen_;
        state_ = fresh.state_;
        generator_ = fresh.generator_;
        running_ = false;
        ticks_ = 0;
    }
    std::remove(kSettingsPath);
    if (fileText) {
        std::ofstream file(kSettingsPath, std::ios::binary);
        file << *fileText;
    }
    try {
        store_.RestoreSettings();
    } catch (...) {
        // A failure in a setter ends that entry alone, inside the store; nothing else is thrown.
    }
    state_.phase = 0;
    const std::int32_t side = Side();
    std::string refused;  // told after the still picture, which clears the last error
    if (!fullScreen_ && !SetPictureSize(side, side)) {
        sizeText_ = std::to_string(Height());
        refused = lastError_;
    }
    DrawStill();
    if (!refused.empty()) lastError_ = refused;
}

std::string PageModel::SettingsText() {
    store_.SaveSettings();
    std::ifstream file(kSettingsPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long double& PageModel::Edit(const std::string& edit) {
    return const_cast<long double&>(std::as_const(*this).Edit(edit));
}

const long double& PageModel::Edit(const std::string& edit) const {
    return multipliers_.*RowOf(edit, StoredKind::kNumber, "number").multiplier;
}

std::string& PageModel::EditShown(const std::string& edit) {
    return shown_.at(std::string(RowOf(edit, StoredKind::kNumber, "number").name));
}

std::string PageModel::EditText(const std::string& edit) const { return const_cast<PageModel&>(*this).EditShown(edit); }

bool PageModel::SetEditText(const std::string& edit, const std::string& text) {
    std::string& shown = EditShown(edit);
    if (!IsTypableMultiplier(text, ".")) return false;
    shown = text;
    Edit(edit) = ReadEdit(text);
    DrawStill();
    return true;
}

void PageModel::SetEditValue(const std::string& edit, long double value) {
    EditShown(edit) = ShownText(value);
    Edit(edit) = ReadEdit(EditShown(edit));
    DrawStill();
}

void PageModel::ChooseDrift(DriftColour drift) {
    drift_ = drift;
    const PanelMultipliers chosen = WithDriftChosen(drift, multipliers_);
    for (const StoredControl& row : kStoredControls)
        if (row.multiplier != nullptr && chosen.*row.multiplier != multipliers_.*row.multiplier)
            SetEditValue(std::string(row.name), chosen.*row.multiplier);
}

// The window's reader of its size (WholeNumber), within the window's sides.
std::int32_t PageModel::Side() const {
    const std::optional<int> side = ValueText::ParseInteger(sizeText_);
    return std::clamp(side.value_or(StoredPanel::kStartSide), StoredPanel::kMinSide, StoredPanel::kMaxSide);
}

bool PageModel::Resize(int steps) {
    const std::int32_t side =
        std::clamp(Height() + steps * StoredPanel::kSideStep, StoredPanel::kMinSide, StoredPanel::kMaxSide);
    if (!SetPictureSize(side, side)) return false;
    sizeText_ = std::to_string(side);
    DrawStill();
    return true;
}

bool PageModel::SetPictureSize(std::int32_t width, std::int32_t height) {
    // Full screen is the whole screen, up to the largest window side.
    width = std::clamp(width, 1, StoredPanel::kMaxSide);
    height = std::clamp(height, 1, StoredPanel::kMaxSide);
    if (width == rgba_.Width() && height == rgba_.Height()) return true;
    try {
        Raster next(width, height, PixelLayout::kRgbx32);
        rgba_ = std::move(next);
        ++drawn_;
        lastError_.clear();
        return true;
    } catch (const std::length_error& error) {
        lastError_ = error.what();  // Raster's bound of its bytes
    } catch (...) {
        // The desktop's words for a size it has no room for.
        lastError_ =
            "Not enough memory for a window of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    }
    return false;
}

void PageModel::DrawStill() {
    try {
        renderer_.RenderStill(rgba_, zuv::LoadShares(multipliers_));
        ++drawn_;
        lastError_.clear();
    } catch (const std::exception& error) {
        lastError_ = error.what();  // a multiplier that cannot load: the picture stays
    }
}

void PageModel::Start() {
    LoadSharesInto(multipliers_, state_.shares);  // a load that fails keeps the shares before it
    running_ = true;
    ticks_ = 0;
}

bool PageModel::Stop() {
    running_ = false;
    return drift_ != DriftColour::kNone;
}

void PageModel::KeepDrifted() {
    if (drift_ != DriftColour::kNone) SetEditValue(EditOf(drift_), state_.drifted.*DriftingShare(drift_));
    drift_ = DriftColour::kNone;
}

void PageModel::DrawFrame() {
    renderer_.RenderFrame(rgba_, frame_);
    ++drawn_;
}

bool PageModel::Tick(bool render, bool drawHere) {
    if (!running_) return false;
    bool rendered = false;
    if (drift_ != DriftColour::kNone && ticks_ > 0 && ticks_ % AnimationSequence::kTicksPerDrift == 0) {
        DriftShares(drift_, multipliers_, state_, generator_);
    }
    RunTick(variant_, state_, generator_, [&](const PatternState& state) {
        if (!render) return;
        frame_ = state;
        rendered = true;
        if (drawHere) DrawFrame();
    });
    ++ticks_;
    return rendered;
}

FramePart PartOfFrame(std::int32_t height, std::int32_t part, std::int32_t parts) {
    if (height <= 0 || parts <= 0 || part < 0 || part >= parts) return {};
    const std::int64_t cy = PolarField(1, height).Cy();
    const std::int64_t distances = cy + 1;
    const auto first = static_cast<std::int32_t>(distances * part / parts);
    const auto end = static_cast<std::int32_t>(distances * (part + 1) / parts);
    FramePart p;
    // Below: the rows cy + first ... cy + end - 1 within the frame; above: cy - (end - 1) ...
    // cy - max(first, 1), the centre row counted below.
    p.lowerTop = static_cast<std::int32_t>(cy) + first;
    p.lowerRows = std::max(0, std::min(static_cast<std::int32_t>(cy) + end, height) - p.lowerTop);
    p.upperTop = static_cast<std::int32_t>(cy) - end + 1;
    p.upperRows = std::max(0, static_cast<std::int32_t>(cy) - std::max(first, 1) + 1 - p.upperTop);
    return p;
}

const Raster& BandRenderer::Render(std::int32_t width, std::int32_t height, std::int32_t part, std::int32_t parts,
                                   const PatternState& state) {
    part_ = PartOfFrame(height, part, parts);
    const std::int32_t rows = part_.upperRows + part_.lowerRows;
    if (bands_.Width() != width || bands_.Height() != rows) {
        bands_ = Raster();  // the old bands' memory free before the new ones' is asked for
        bands_ = Raster(width, rows, PixelLayout::kRgbx32);
    }
    PixelView upper = bands_.View();
    upper.height = part_.upperRows;
    PixelView lower = bands_.View();
    lower.data = bands_.Row(part_.upperRows);
    lower.height = part_.lowerRows;
    const Renderer::RowBand both[] = {{upper, part_.upperTop}, {lower, part_.lowerTop}};
    renderer_.RenderFrameRows(both, height, state);
    return bands_;
}

std::string& PageModel::Text(const std::string& control) {
    if (control == kVariantControl) return variant_;
    if (control == kSizeControl) return sizeText_;
    throw std::invalid_argument("No stored text control named '" + control + "'");
}

std::string PageModel::GetText(const std::string& control) { return Text(control); }

void PageModel::SetText(const std::string& control, const std::string& text) { Text(control) = text; }

long double PageModel::GetNumber(const std::string& control) { return Edit(control); }

void PageModel::SetNumber(const std::string& control, long double value) { SetEditValue(control, value); }

bool PageModel::GetTruth(const std::string& control) {
    if (control == kFullScreenControl) return fullScreen_;
    return drift_ == RowOf(control, StoredKind::kTruth, "truth").drift;
}

// The drift radios are one group: a stored True checks that one; a stored False cannot uncheck
// it (only checking another does).
void PageModel::SetTruth(const std::string& control, bool checked) {
    if (control == kFullScreenControl) {
        fullScreen_ = checked;
        return;
    }
    const DriftColour drift = RowOf(control, StoredKind::kTruth, "truth").drift;
    if (checked && drift_ != drift) ChooseDrift(drift);
}

}  // namespace zuv::web
