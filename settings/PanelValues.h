#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ColourDrift.h"
#include "StoredControlTable.h"
#include "StoredControls.h"
#include "StoredPanel.h"

namespace zuv {

// The panel's controls without their widgets, one value a row of kStoredControls, with the
// panel's own behaviour: the drift radios are one group, and choosing one for a multiplier of
// 0 raises it to 10; a multiplier holds what its edit would show. Remembers which ones the
// store set, since the store drops a value that does not convert without a word. The tools
// read a settings file through it; the window holds its values in it until its panel is built.
class PanelValues : public StoredControls {
public:
    PanelValues() {
        for (const StoredControl& row : kStoredControls) {
            if (row.kind == StoredKind::kNumber)
                numbers_[std::string(row.name)] = row.number;
            else if (row.kind == StoredKind::kTruth)
                truths_[std::string(row.name)] = row.truth;
            else
                texts_[std::string(row.name)] = row.StartText();
        }
    }

    std::string GetText(const std::string& control) override { return Find(texts_, control); }
    void SetText(const std::string& control, const std::string& text) override {
        Find(texts_, control) = text;
        set_.insert(control);
    }
    long double GetNumber(const std::string& control) override { return Find(numbers_, control); }
    void SetNumber(const std::string& control, long double value) override {
        Find(numbers_, control) = ShownMultiplier(value);
        set_.insert(control);
    }
    bool GetTruth(const std::string& control) override { return Find(truths_, control); }
    void SetTruth(const std::string& control, bool checked) override {
        bool& truth = Find(truths_, control);
        set_.insert(control);
        const DriftColour drift = StoredControlNamed(control).drift;
        if (drift == DriftColour::kNone) {
            truth = checked;
            return;
        }
        // An exclusive button is unchecked only by checking another, and only a change runs
        // its click.
        if (!checked || truth) return;
        for (const StoredControl& row : kStoredControls)
            if (row.drift != DriftColour::kNone) truths_[std::string(row.name)] = false;
        truth = true;
        PanelMultipliers chosen = WithDriftChosen(drift, Multipliers());
        for (const StoredControl& row : kStoredControls)
            if (row.multiplier != nullptr) numbers_[std::string(row.name)] = chosen.*row.multiplier;
    }

    bool WasSet(std::string_view control) const { return set_.contains(std::string(control)); }
    const std::string& Text(std::string_view control) const { return texts_.at(std::string(control)); }
    bool Truth(std::string_view control) const { return truths_.at(std::string(control)); }

    PanelMultipliers Multipliers() const {
        PanelMultipliers panel;
        for (const StoredControl& row : kStoredControls)
            if (row.multiplier != nullptr) panel.*row.multiplier = numbers_.at(std::string(row.name));
        return panel;
    }
    DriftColour Drift() const {
        for (const StoredControl& row : kStoredControls)
            if (row.drift != DriftColour::kNone && truths_.at(std::string(row.name))) return row.drift;
        return DriftColour::kNone;
    }

private:
    template <typename Map>
    static typename Map::mapped_type& Find(Map& map, const std::string& control) {
        const auto it = map.find(control);
        if (it == map.end()) throw std::invalid_argument(control);
        return it->second;
    }

    std::map<std::string, std::string> texts_;
    std::map<std::string, long double> numbers_;
    std::map<std::string, bool> truths_;
    std::set<std::string> set_;
};

}  // namespace zuv
