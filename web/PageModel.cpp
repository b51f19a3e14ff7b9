#include "PageModel.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "AnimationSequence.h"
#include "AnimationTick.h"
#include "AsciiText.h"
#include "ColourShares.h"
#include "LoadMultiplier.h"
#include "StoredPanel.h"
#include "ValueText.h"

namespace zuv::web {

namespace {

// Controls the store knows, by the names the file keeps them under.
DriftColour DriftOf(const std::string& control) {
    if (control == "cizmk") return DriftColour::kKr;
    if (control == "cizmz") return DriftColour::kZel;
    if (control == "cizmg") return DriftColour::kGol;
    throw std::invalid_argument("No stored truth control named '" + control + "'");
}

const char* EditOf(DriftColour drift) {
    return drift == DriftColour::kKr ? "kr" : drift == DriftColour::kZel ? "zel" : "gol";
}

// What the multiplier edits let the user type: a number or the start of one, "." as the point,
// at most two decimals, at most 64 characters. Anything else they read as 0.
bool Typable(const std::string& text) {
    static const std::regex partial("^[+-]?[0-9]*(\\.[0-9]{0,2})?([eE][+-]?[0-9]*)?$");
    return text.size() <= 64 && std::regex_match(text, partial);
}

long double ReadEdit(const std::string& text) {
    return ValueText::ParseNumber(Trim(text), ".").value_or(0);
}

// How an edit shows a value set from the program: what it holds, "" for 0.
std::string ShownText(long double value) {
    const long double shown = ShownMultiplier(value);
    return shown == 0 ? std::string() : ValueText::FormatNumber(shown);
}

}  // namespace

PageModel::PageModel() {
    mkdir("/zuv", 0700);
    store_.filePath = kSettingsPath;
    SetPictureSize(StoredPanel::kStartSide, StoredPanel::kStartSide);
}

void PageModel::Restore(const std::optional<std::string>& fileText) {
    // As the program starting with this file: the start-up values, then the file's.
    {
        const PageModel fresh;
        variant_ = fresh.variant_;
        sizeText_ = fresh.sizeText_;
        kr_ = fresh.kr_, zel_ = fresh.zel_, gol_ = fresh.gol_;
        krText_ = fresh.krText_, zelText_ = fresh.zelText_, golText_ = fresh.golText_;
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
    if (!fullScreen_ && !SetPictureSize(side, side)) sizeText_ = std::to_string(Height());
    DrawStill();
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
    if (edit == "kr") return kr_;
    if (edit == "zel") return zel_;
    if (edit == "gol") return gol_;
    throw std::invalid_argument("No stored number control named '" + edit + "'");
}

std::string& PageModel::EditShown(const std::string& edit) {
    Edit(edit);  // throws for an unknown name
    return edit == "kr" ? krText_ : edit == "zel" ? zelText_ : golText_;
}

std::string PageModel::EditText(const std::string& edit) const {
    return const_cast<PageModel&>(*this).EditShown(edit);
}

bool PageModel::SetEditText(const std::string& edit, const std::string& text) {
    std::string& shown = EditShown(edit);
    if (!Typable(text)) return false;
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
    if (drift == DriftColour::kNone) return;
    const std::string edit = EditOf(drift);
    const long double driftable = MultiplierForDrift(Edit(edit));
    if (driftable != Edit(edit)) SetEditValue(edit, driftable);
}

std::int32_t PageModel::Side() const {
    const std::optional<int> side = ValueText::ParseInteger(Trim(sizeText_));
    return std::clamp(side.value_or(StoredPanel::kStartSide), StoredPanel::kMinSide, StoredPanel::kMaxSide);
}

bool PageModel::Resize(int steps) {
    const std::int32_t side =
        std::clamp(Height() + steps * kSizeStep, StoredPanel::kMinSide, StoredPanel::kMaxSide);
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
        Raster next(width, height, PixelLayout::kBgrx32);
        rgba_ = std::move(next);
        lastError_.clear();
        return true;
    } catch (const std::exception& error) {
        lastError_ = error.what();
    } catch (...) {
        lastError_ = "Not enough memory for a picture of " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels";
    }
    return false;
}

// The engine writes blue, green, red, 0xFF; a canvas takes red, green, blue, alpha. A pixel a
// 32-bit word, which clang turns into SIMD128 code: 1.3 ms of a 4K frame in Node against 2.8 ms
// byte by byte (one core, measured beside the page's benchmark).
void PageModel::ToRgba(Raster& raster) {
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        std::uint8_t* row = raster.Row(y);
        for (std::int32_t x = 0; x < raster.Width(); ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
            std::memcpy(row + 4 * x, &pixel, 4);
        }
    }
}

void PageModel::DrawStill() {
    try {
        renderer_.RenderStill(rgba_, zuv::LoadShares(Multipliers()));
        ToRgba(rgba_);
        lastError_.clear();
    } catch (const std::exception& error) {
        lastError_ = error.what();  // a multiplier that cannot load: the picture stays
    }
}

// Share by share, so that a load that fails keeps the shares loaded before it.
void PageModel::LoadShares() {
    state_.shares.blue = LoadMultiplier(kr_);
    state_.shares.red = LoadMultiplier(zel_);
    state_.shares.green = LoadMultiplier(gol_);
}

void PageModel::Start() {
    LoadShares();
    running_ = true;
    ticks_ = 0;
}

bool PageModel::Stop() {
    running_ = false;
    return drift_ != DriftColour::kNone;
}

void PageModel::KeepDrifted() {
    if (drift_ == DriftColour::kKr) SetEditValue("kr", state_.drifted.blue);
    if (drift_ == DriftColour::kZel) SetEditValue("zel", state_.drifted.red);
    if (drift_ == DriftColour::kGol) SetEditValue("gol", state_.drifted.green);
    drift_ = DriftColour::kNone;
}

bool PageModel::Tick(bool render) {
    if (!running_) return false;
    bool rendered = false;
    if (drift_ != DriftColour::kNone && ticks_ > 0 && ticks_ % AnimationSequence::kTicksPerDrift == 0) {
        DriftShares(drift_, Multipliers(), state_, generator_);
    }
    RunTick(variant_, state_, generator_, [&](const PatternState& state) {
        if (!render) return;
        renderer_.RenderFrame(rgba_, state);
        ToRgba(rgba_);
        rendered = true;
    });
    ++ticks_;
    return rendered;
}

std::string PageModel::GetText(const std::string& control) {
    if (control == "Cvar") return variant_;
    if (control == "Eh") return sizeText_;
    throw std::invalid_argument("No stored text control named '" + control + "'");
}

void PageModel::SetText(const std::string& control, const std::string& text) {
    GetText(control);  // throws for an unknown name
    (control == "Cvar" ? variant_ : sizeText_) = text;
}

long double PageModel::GetNumber(const std::string& control) { return Edit(control); }

void PageModel::SetNumber(const std::string& control, long double value) { SetEditValue(control, value); }

bool PageModel::GetTruth(const std::string& control) {
    if (control == "Cves") return fullScreen_;
    return drift_ == DriftOf(control);
}

// The drift radios are one group: a stored True checks that one; a stored False cannot uncheck
// it (only checking another does).
void PageModel::SetTruth(const std::string& control, bool checked) {
    if (control == "Cves") {
        fullScreen_ = checked;
        return;
    }
    const DriftColour drift = DriftOf(control);
    if (checked && drift_ != drift) ChooseDrift(drift);
}

}  // namespace zuv::web
