#pragma once

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zuv::test {

// The uid and gid of "nobody", the user a root test drops to so that permissions count.
constexpr uid_t kNobody = 65534;
// The child's status when it could not become "nobody" (a container without CAP_SETUID).
constexpr int kCannotDropPrivileges = 120;

// Runs `body` in a forked child and gives its exit status (128 + signal when a signal ended it).
// With dropPrivileges, a root child first becomes "nobody" with no supplementary groups, since
// root ignores file permissions; a non-root child stays as it is.
inline int RunInChild(const std::function<int()>& body, bool dropPrivileges = false) {
    constexpr int kSignalBase = 128;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (dropPrivileges && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(kCannotDropPrivileges);
        }
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    if (WIFSIGNALED(status)) return kSignalBase + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace zuv::test

// Runs `body` as "nobody" and expects exit status 0; skips the test where the system does not
// let a root process drop its privileges.
#define EXPECT_REFUSED_AS_NOBODY(body)                                                               \
    do {                                                                                             \
        const int childStatus = zuv::test::RunInChild(body, true);                                   \
        if (childStatus == zuv::test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody"; \
        EXPECT_EQ(childStatus, 0);                                                                   \
    } while (false)
