// Forced into every file of the WebAssembly build: the pieces of C++20 that emscripten 3.1.6's
// libc++ (13) lacks and the engine and settings library use: std::bit_cast, and to_chars /
// from_chars for long double in fixed notation, here over the C library's printf and strtold
// (the module runs in the C locale, so "." is the point). Gone once emscripten's libc++ has them.
#pragma once
#include <version>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
    To to;
    memcpy(&to, &from, sizeof to);
    return to;
}

inline to_chars_result to_chars(char* first, char* last, long double value, chars_format format, int precision) {
    if (format != chars_format::fixed) return {last, errc::invalid_argument};
    const int length = snprintf(nullptr, 0, "%.*Lf", precision, value);
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(text.data(), text.size(), "%.*Lf", precision, value);
    memcpy(first, text.data(), static_cast<size_t>(length));
    return {first + length, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, long double& value) {
    const string text(first, last);
    char* end = nullptr;
    const long double read = strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    value = read;
    return {first + (end - text.c_str()), errc()};
}
}  // namespace std
#endif
