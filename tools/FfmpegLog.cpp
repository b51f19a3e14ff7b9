/*
 * Sends FFmpeg's log to a callback that keeps just the newest error text, in one string behind a
 * mutex. Nothing is kept until Start has run; readers get a copy, so MemoryRanOut searches without
 * holding the lock.
 */
#include "FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace zuv::FfmpegLog {

namespace {

constexpr std::size_t kMessageCapacity = 512;

std::mutex lastErrorLock;
std::string lastError;

void Keep(void*, int level, const char* format, std::va_list args) {
    // FFmpeg's level numbers grow as severity falls, so this drops warnings and chatter.
    if (level > AV_LOG_ERROR) return;
    std::string text(kMessageCapacity, '\0');
    const int length = std::vsnprintf(text.data(), text.size(), format, args);
    // vsnprintf returns the length it wanted, not what fitted: a 600-character message gives 600
    // and is cut to 511, which leaves out the closing NUL.
    text.resize(length < 0 ? 0 : std::min(static_cast<std::size_t>(length), text.size() - 1));
    const std::lock_guard<std::mutex> hold(lastErrorLock);
    lastError = std::move(text);
}

}  // namespace

void Start() {
    static std::once_flag started;
    std::call_once(started, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(Keep);
    });
}

std::string LastError() {
    const std::lock_guard<std::mutex> hold(lastErrorLock);
    return lastError;
}

void Clear() {
    const std::lock_guard<std::mutex> hold(lastErrorLock);
    lastError.clear();
}

bool MemoryRanOut() {
    const std::string text = LastError();
    // x264: "malloc of size N failed"; libvpx: "Memory allocation error"; FFmpeg: "Cannot allocate memory".
    for (const char* sign : {"alloc", "memory"}) {
        // The search minds case: "Memory allocation error" is found by "alloc", not by "memory".
        if (text.find(sign) != std::string::npos) return true;
    }
    return false;
}

}  // namespace zuv::FfmpegLog
