#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UsageError.h"

namespace zuv {

// The command-line reading both tools share: a table of options, each with what it takes and
// what it does, and a cursor over the arguments that hands out the values. Each tool keeps its
// own dash style and its own words around the table (zuv-render's commands, the saver's single
// dash), but an option is found, given its value and applied the same way in both.

enum class Takes : std::uint8_t {
    kNothing,
    kValue,          // the rest after "=" (where the tool allows it), else the next argument as it is
    kOptionalValue,  // after "=", or the next argument when the tool's `isValue` says it is one
};

template <class State>
struct OptionRule {
    std::string_view name;  // as the table's tool spells it: "--size", "window-id"
    Takes takes;
    // `name` is the option as the user is told it; `value` empty for kNothing.
    void (*apply)(State& state, std::string_view name, const std::string& value);
    std::string_view command = {};  // the one command it belongs to; empty for every one
};

// The rule of that name in `rules`; nullptr for none.
template <class State, std::size_t N>
const OptionRule<State>* FindOption(const OptionRule<State> (&rules)[N], std::string_view name) {
    for (const OptionRule<State>& rule : rules)
        if (rule.name == name) return &rule;
    return nullptr;
}

// The arguments, one at a time.
class ArgumentCursor {
public:
    explicit ArgumentCursor(const std::vector<std::string>& args) : args_(args) {}

    bool Done() const { return next_ >= args_.size(); }
    const std::string& Next() { return args_[next_++]; }
    const std::string* Peek() const { return Done() ? nullptr : &args_[next_]; }

    // The value an option takes, by its rule: `inlineValue` when "name=value" gave one, else
    // the next argument taken as it is (so "-kr -5" works). UsageError "missing value for
    // NAME", "option 'NAME' takes no value".
    template <class IsValue>
    std::string ValueFor(Takes takes, std::string_view shownName, const std::optional<std::string>& inlineValue,
                         IsValue&& isValue) {
        if (takes == Takes::kNothing) {
            if (inlineValue) throw UsageError("option '" + std::string(shownName) + "' takes no value");
            return {};
        }
        if (inlineValue) return *inlineValue;
        if (takes == Takes::kOptionalValue) {
            if (const std::string* next = Peek(); next != nullptr && isValue(*next)) return Next();
            return {};
        }
        if (Done()) throw UsageError("missing value for " + std::string(shownName));
        return Next();
    }

private:
    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
};

// "--name=value" split at its first "="; any other argument is all name.
struct NamedArgument {
    std::string name;
    std::optional<std::string> inlineValue;
};
inline NamedArgument SplitLongOption(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) {
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    return {arg, std::nullopt};
}

}  // namespace zuv
