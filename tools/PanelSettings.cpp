/*
 * Reads the window's saved settings and turns them into values a render can use. Read lets the
 * settings store restore the file into PanelControls, an adapter that gives each control name a
 * field of a PanelSettings and records which controls were set. The same file is then loaded a
 * second time, so that keys holding text which never reached a control can be reported as
 * warnings. The size stays text until the restore is over and is parsed last. ApplyTo then copies
 * the result over whatever the command line left open.
 */
#include "PanelSettings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <stdexcept>

#include "AsciiText.h"
#include "CLocaleNumber.h"
#include "ColourDrift.h"
#include "FormStorage.h"
#include "IniFile.h"
#include "PathParts.h"
#include "SettingsFilePath.h"
#include "StoredControls.h"
#include "ValueText.h"

namespace zuv {

namespace {

constexpr int kEditDecimals = 2;

// What a multiplier edit holds after it is given `value`: it shows two decimals at most and
// reads back what it shows.
long double ShownValue(long double value) {
    // Only NaN differs from itself; it becomes 0.
    if (value != value) return 0;
    char text[128];
    // Rounding goes through text on purpose, so the number equals what the edit would read back:
    // 1.239 becomes "1.24" and then 1.24, and 0.004 becomes 0.
    const auto result = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, kEditDecimals);
    if (result.ec != std::errc()) return value;  // too long for fixed notation: shown in full
    return ReadCLocaleNumber(std::string(text, result.ptr)).value_or(value);
}

// The window's controls as the settings store sees them, starting at the window's defaults.
class PanelControls : public StoredControls {
public:
    // Keeps a reference and writes straight into the settings, so panel must outlive this object.
    explicit PanelControls(PanelSettings& panel) : panel_(panel) {}

    std::string GetText(const std::string& control) override {
        if (control == "Cvar") return panel_.variant;
        if (control == "Eh") return sizeText_;
        throw std::invalid_argument(control);
    }
    void SetText(const std::string& control, const std::string& text) override {
        if (control == "Cvar") {
            panel_.variant = text;
        } else if (control == "Eh") {
            sizeText_ = text;
        } else {
            throw std::invalid_argument(control);
        }
        // Recorded after the assignment, so a name that throws above is not counted as set.
        set_.push_back(control);
    }
    long double GetNumber(const std::string& control) override { return Edit(control); }
    void SetNumber(const std::string& control, long double value) override {
        Edit(control) = ShownValue(value);
        set_.push_back(control);
    }
    bool GetTruth(const std::string& control) override { return panel_.drift == Drift(control); }
    void SetTruth(const std::string& control, bool checked) override {
        // An unknown name throws here, before anything is recorded or changed.
        const DriftColour drift = Drift(control);
        // Recorded even when the state does not change: a saved unchecked button is still a value
        // the window takes and must give no warning.
        set_.push_back(control);
        // A radio button of the group is unchecked only by checking another, and only a change
        // runs its click: a 0 multiplier becomes 10.
        if (!checked || panel_.drift == drift) return;
        panel_.drift = drift;
        long double& value = Edit(control == "cizmk" ? "kr" : control == "cizmz" ? "zel" : "gol");
        // This changes the multiplier held at this moment; a SetNumber that comes later overwrites
        // it, so the order of the restore matters.
        value = MultiplierForDrift(value);
    }

    bool WasSet(const std::string& control) const {
        for (const std::string& name : set_) {
            if (name == control) return true;
        }
        return false;
    }
    const std::string& SizeText() const { return sizeText_; }

private:
    // Returns a reference so that reading, writing and the drift click share one mapping from
    // names to fields.
    long double& Edit(const std::string& control) {
        if (control == "kr") return panel_.kr;
        if (control == "zel") return panel_.zel;
        if (control == "gol") return panel_.gol;
        throw std::invalid_argument(control);
    }
    static DriftColour Drift(const std::string& control) {
        if (control == "cizmk") return DriftColour::kKr;
        if (control == "cizmz") return DriftColour::kZel;
        if (control == "cizmg") return DriftColour::kGol;
        throw std::invalid_argument(control);  // "Cves", full screen, means nothing for a file
    }

    PanelSettings& panel_;
    // Starts as the default side, so a file without a size parses to that default and gives no
    // warning.
    std::string sizeText_ = std::to_string(RenderOptions::kDefaultSide);
    std::vector<std::string> set_;
};

std::string ProgramSettingsFile() {
    std::string self(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0) return ChooseSettingsFile("zuv");
    // readlink reports a length and adds no terminating null, so the buffer is cut to that length
    // before the folder is taken.
    self.resize(static_cast<std::size_t>(length));
    return ChooseSettingsFile(FolderOf(self) + "/zuv");
}

}  // namespace

PanelSettings PanelSettings::Read(const std::string& path) {
    const std::string file = path.empty() ? ProgramSettingsFile() : path;
    PanelSettings panel;
    PanelControls controls(panel);
    FormStorage storage(controls);
    storage.IniFileName = file;
    storage.RestoreSettings();
    // The store keeps a read error as text; it must be turned into an exception before the
    // defaults pass for saved values.
    if (!storage.LastReadError().empty()) throw std::runtime_error(storage.LastReadError());
    const IniFile ini = IniFile::Load(file);
    // Only a file the caller named has to exist; with an empty path, absence leaves the defaults.
    if (!path.empty() && !ini.Existed()) throw std::runtime_error("cannot read '" + file + "': no such file");

    for (const std::string& prop : storage.StoredProps) {
        const std::string control = prop.substr(0, prop.find('.'));
        // The property "Eh.Text" gives the control "Eh" and the key "Eh_Text".
        const std::string key = control + "_" + prop.substr(prop.find('.') + 1);
        const auto text = ini.Read(storage.IniSection, key);
        if (text && control != "Cves" && !controls.WasSet(control)) {
            panel.warnings.push_back(file + ": " + key + " '" + *text + "' ignored: not a value the window takes");
        }
    }
    // The window takes any whole number as its side, within its bounds.
    if (const std::optional<int> side = ValueText::ParseInteger(Trim(controls.SizeText()))) {
        // A saved 0 becomes 1 and 20000 becomes 8192, both without a warning.
        panel.side = std::clamp(*side, 1, kMaxWindowSide);
    } else {
        panel.warnings.push_back(file + ": Eh_Text '" + controls.SizeText() + "' ignored: not a whole number");
    }
    return panel;
}

void PanelSettings::ApplyTo(RenderOptions& options) const {
    if (!options.given.variant) options.variant = variant;
    if (!options.given.kr) options.kr = kr;
    if (!options.given.zel) options.zel = zel;
    if (!options.given.gol) options.gol = gol;
    // One flag covers both sides: a given 800x600 stays whole, otherwise the picture is a square.
    if (!options.given.size) options.width = options.height = side;
    if (!options.given.drift) options.drift = drift;
}

}  // namespace zuv
