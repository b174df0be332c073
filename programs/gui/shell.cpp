// Shell commands of the programs: printing, copying, the batch script.
#include "gui/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "gui/frame/kit_state.h"

namespace gui {

void run_shell_command(std::string_view command) {
    const char* env = std::getenv("SHELL");
    std::string shell = env && *env ? env : "/bin/sh";
    bool csh = shell.size() >= 3 && shell.compare(shell.size() - 3, 3, "csh") == 0;
    std::string text(command);
    frame::log_line("shell " + text);

    std::fflush(nullptr);  // the child must not repeat buffered output
    pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
        if (csh)
            ::execl(shell.c_str(), shell.c_str(), "-f", "-c", text.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(shell.c_str(), shell.c_str(), "-c", text.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string shell_quote(std::string_view word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

}  // namespace gui
