#pragma once

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zuv::test {

// The uid and gid of "nobody", the user a root test drops to so that permissions count.
constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child and gives its exit status (128 + signal when a signal ended it).
// With dropPrivileges, a root child first becomes "nobody" with no supplementary groups, since
// root ignores file permissions; a non-root child stays as it is.
inline int RunInChild(const std::function<int()>& body, bool dropPrivileges = false) {
    constexpr int kCannotDrop = 120;
    constexpr int kSignalBase = 128;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (dropPrivileges && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(kCannotDrop);
        }
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return kSignalBase + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace zuv::test
