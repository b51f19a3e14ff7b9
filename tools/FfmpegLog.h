#pragma once

#include <string>

namespace zuv {

// FFmpeg's log, kept from the terminal: its chatter would break the one line a failure gets.
// Its last error is kept instead, since a code such as AVERROR_EXTERNAL says less than the
// library's own words ("malloc of size ... failed").
namespace FfmpegLog {

// Installs the quiet log; every call after the first does nothing. Thread-safe.
void Start();
// The last message FFmpeg logged as an error since Start or the last Clear.
std::string LastError();
void Clear();
// Whether the last error says that memory ran out.
bool MemoryRanOut();

}  // namespace FfmpegLog

}  // namespace zuv
