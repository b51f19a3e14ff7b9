#pragma once

#include <string>

namespace zuv {

// What the settings store needs of the program's controls, by control name. The program binds
// it to its widgets; setters go through the controls' ordinary setters, so they fire handlers.
class StoredControls {
public:
    virtual ~StoredControls() = default;
    // Each throws std::invalid_argument for an unknown control name.
    virtual std::string GetText(const std::string& control) = 0;
    virtual void SetText(const std::string& control, const std::string& text) = 0;
    virtual long double GetNumber(const std::string& control) = 0;
    virtual void SetNumber(const std::string& control, long double value) = 0;
    virtual bool GetTruth(const std::string& control) = 0;
    virtual void SetTruth(const std::string& control, bool checked) = 0;
};

}  // namespace zuv
