#pragma once

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "StoredControlTable.h"
#include "StoredControls.h"

namespace zuv::test {

// The panel's stored controls (kStoredControls) with their start-up values, recording every
// setter call in order.
// A setter for a control in `throwingSetters` throws after assigning, as a handler's exception
// does; `afterSet` runs after each assignment, standing in for the handlers a setter fires.
class FakeControls : public StoredControls {
public:
    FakeControls() {
        for (const StoredControl& row : kStoredControls) {
            if (row.kind == StoredKind::kNumber)
                numbers[std::string(row.name)] = row.number;
            else if (row.kind == StoredKind::kTruth)
                truths[std::string(row.name)] = row.truth;
            else
                texts[std::string(row.name)] = row.StartText();
        }
    }

    std::map<std::string, std::string> texts;
    std::map<std::string, long double> numbers;
    std::map<std::string, bool> truths;
    std::vector<std::string> calls;  // "SetNumber kr 10", in call order
    std::set<std::string> throwingSetters;
    std::function<void(FakeControls&, const std::string&)> afterSet;
    // What a text control makes of the bytes it is given (a Qt edit decodes them as UTF-8).
    std::function<std::string(const std::string&)> shownText;

    std::string GetText(const std::string& control) override { return Find(texts, control); }
    void SetText(const std::string& control, const std::string& text) override {
        Find(texts, control) = shownText ? shownText(text) : text;
        Record("SetText " + control + " " + text, control);
    }
    long double GetNumber(const std::string& control) override { return Find(numbers, control); }
    void SetNumber(const std::string& control, long double value) override {
        Find(numbers, control) = value;
        Record("SetNumber " + control + " " + std::to_string(static_cast<double>(value)), control);
    }
    bool GetTruth(const std::string& control) override { return Find(truths, control); }
    void SetTruth(const std::string& control, bool checked) override {
        Find(truths, control) = checked;
        Record("SetTruth " + control + (checked ? " 1" : " 0"), control);
    }

private:
    template <typename Map>
    static typename Map::mapped_type& Find(Map& map, const std::string& control) {
        const auto it = map.find(control);
        if (it == map.end()) throw std::invalid_argument("no control " + control);
        return it->second;
    }
    void Record(const std::string& call, const std::string& control) {
        calls.push_back(call);
        if (afterSet) afterSet(*this, control);
        if (throwingSetters.count(control)) throw std::runtime_error("handler of " + control + " failed");
    }
};

}  // namespace zuv::test
