#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zuv::test {

// The built zuv-saver run as a child, its standard error kept. The destructor kills a child
// still running, so a failed test leaves nothing behind.
class SaverProcess {
public:
    // `environment`: "NAME=value" entries added to the test's own.
    explicit SaverProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
            ::dup2(pipeEnds[1], STDERR_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            std::vector<char*> argv{const_cast<char*>(ZUV_SAVER_PATH)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(ZUV_SAVER_PATH, argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        errors_ = pipeEnds[0];
    }
    ~SaverProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (errors_ >= 0) ::close(errors_);
    }
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int number) const { ::kill(pid_, number); }

    // The exit status, 128 + the signal for a signal, -1 when it still runs after `limit`.
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        exited_ = true;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }

    // What it wrote to standard error, once it has ended.
    std::string Errors() const {
        if (!exited_) return "(still running)";
        std::string text;
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(errors_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }

private:
    pid_t pid_ = -1;
    int errors_ = -1;
    bool exited_ = false;
};

}  // namespace zuv::test
