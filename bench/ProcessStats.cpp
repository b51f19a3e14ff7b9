/*
 * Reads a process's /proc files as text and picks numbers out of them. CpuSeconds finds its fields
 * in stat by position, while Resident looks its two up in status by key. Both load the file
 * through ProcFile, which throws if it cannot be opened.
 */
#include "ProcessStats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zuv::bench {
namespace {

std::string ProcFile(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    if (!in) throw std::runtime_error("process " + std::to_string(pid) + " is gone");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The leading newline ties the key to the start of a line. For VmRSS the match is seven
// characters, key.size() + 2, so stoll starts just after the colon, skips the blanks and stops
// before the unit. A missing key gives 0.
std::int64_t StatusKb(const std::string& status, const std::string& key) {
    const std::size_t at = status.find("\n" + key + ":");
    if (at == std::string::npos) return 0;
    return std::stoll(status.substr(at + key.size() + 2));
}

}  // namespace

double CpuSeconds(pid_t pid) {
    const std::string stat = ProcFile(pid, "stat");
    // The command name in brackets may hold spaces; the fields after it are plain numbers.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skip;
    constexpr int kFieldsBeforeUtime = 11;  // state .. cmajflt, fields 3 to 13
    for (int i = 0; i < kFieldsBeforeUtime; ++i) fields >> skip;
    long long utime = 0;
    long long stime = 0;
    fields >> utime >> stime;
    if (!fields) throw std::runtime_error("unreadable /proc/" + std::to_string(pid) + "/stat");
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

ResidentMemory Resident(pid_t pid) {
    const std::string status = ProcFile(pid, "status");
    return {StatusKb(status, "VmRSS"), StatusKb(status, "VmHWM")};
}

}  // namespace zuv::bench
