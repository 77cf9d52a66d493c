/*
 * Starts programs through posix_spawnp, either left to run on their own or run to the end with
 * their stdout collected. Both ways share one helper that sets up the child's descriptors, and
 * both must wait for the child's pid so that no zombie remains: the detached start does so on a
 * thread of its own, the capturing one after it has drained the pipe. A separate search walks the
 * folders of PATH and starts nothing.
 */
#include "platform/posix/process_spawn.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/text.h"

// The child gets the host's environment as it stands at the time of the start.
extern char** environ;

namespace kva::platform::posix {

namespace {

// The result points into program and arguments without copying them, so both must outlive it
// unchanged. Program "a" with arguments {"b"} gives {"a", "b", nullptr}; the null marks the end
// for posix_spawnp.
std::vector<char*> argumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Returns the raw wait status, which needs WIFEXITED and WEXITSTATUS to be read, or -1 when
// waiting fails. A signal that interrupts the wait just starts it again.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// Spawns with stdin from /dev/null and stdout to outFd (or /dev/null when outFd is -1).
bool spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& arguments,
           int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        // The actions run in the order they are added: the pipe must be copied to 1 before the
        // closing step below takes away its original descriptor.
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    // The started program inherits none of the host's files: an inherited job database keeps
    // its lock while a viewer runs, and the host could not open the database again.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv = argumentVector(program, arguments);
    // posix_spawnp returns the error number itself instead of setting errno, and pid can be used
    // only when that is 0.
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

} // namespace

bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) {
        return false;
    }
    pid_t pid = 0;
    if (!spawn(pid, program, arguments, -1)) {
        return false;
    }
    // The thread takes a copy of pid because this function returns long before the program may
    // end.
    std::thread([pid] { waitFor(pid); }).detach();
    return true;
}

std::optional<std::string> runCapture(const std::string& program,
                                      const std::vector<std::string>& arguments) {
    int pipeFds[2];
    // Close-on-exec keeps programs started elsewhere at the same moment from inheriting the write
    // end, which would hold back the end of file below.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const bool started = spawn(pid, program, arguments, pipeFds[1]);
    ::close(pipeFds[1]);
    std::string output;
    if (started) {
        char buffer[4096];
        ssize_t got = 0;
        // A read of 0 comes only once no write end is open any more, which is why the host closes
        // its own copy right after the start.
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                break;
            }
            output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipeFds[0]);
    if (!started) {
        return std::nullopt;
    }
    // Waiting comes after reading: a program that fills the pipe blocks until someone reads, so
    // waiting first could hang both sides.
    const int status = waitFor(pid);
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

std::string findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Without PATH the starts search the system's default folders.
    const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
    for (const std::string& folder : text::split(folders, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        // Folders usually pass the X_OK test as well, so the entry must also be a regular file;
        // stat follows symbolic links to their target.
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

} // namespace kva::platform::posix
