// Shell commands of the interactive programs (printing, copying, assembling
// the batch script, removing temporary files).
#pragma once

#include <string>
#include <string_view>

namespace gui {

// The shell that runs the commands: $SHELL, or /bin/sh when SHELL is unset or
// empty; csh when its name ends in "csh" (csh, tcsh), which takes "-f" and
// reads quoted words its own way.
struct command_shell {
    std::string path;
    bool csh = false;
};
command_shell chosen_shell();

// Runs command through the chosen shell with "-c" ("-f -c" for a csh);
// waits; the exit status is ignored.
void run_shell_command(std::string_view command);

// Makes a user-chosen file name exactly one shell word, whatever it holds
// (blanks, quotes, $, backquotes, ;, newlines, !), for the shell that will
// read it: single-quoted, with each ' as '\''. A csh expands ! even inside
// single quotes and ends the command at a bare newline there, so for it each
// ! goes outside the quotes as \! and each newline becomes a
// backslash-newline.
std::string shell_quote(std::string_view word, const command_shell& shell);
// For the shell that run_shell_command will use.
std::string shell_quote(std::string_view word);

}  // namespace gui
