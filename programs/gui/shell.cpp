// Shell commands of the programs: printing, copying, the batch script.
#include "gui/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "gui/frame/kit_state.h"

namespace gui {

command_shell chosen_shell() {
    const char* env = std::getenv("SHELL");
    command_shell shell{env && *env ? env : "/bin/sh"};
    shell.csh = shell.path.ends_with("csh");
    return shell;
}

void run_shell_command(std::string_view command) {
    const command_shell shell = chosen_shell();
    std::string text(command);
    frame::log_line("shell " + text);

    std::fflush(nullptr);  // the child must not repeat buffered output
    pid_t pid = ::fork();
    if (pid < 0) return;
    if (pid == 0) {
        const char* path = shell.path.c_str();
        if (shell.csh)
            ::execl(path, path, "-f", "-c", text.c_str(), static_cast<char*>(nullptr));
        else
            ::execl(path, path, "-c", text.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string shell_quote(std::string_view word, const command_shell& shell) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else if (shell.csh && c == '!')
            quoted += "'\\!'";
        else if (shell.csh && c == '\n')
            quoted += "\\\n";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string shell_quote(std::string_view word) { return shell_quote(word, chosen_shell()); }

}  // namespace gui
