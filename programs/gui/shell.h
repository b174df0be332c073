// Shell commands of the interactive programs (printing, copying, assembling
// the batch script, removing temporary files).
#pragma once

#include <string>
#include <string_view>

namespace gui {

// Runs command through $SHELL -c ("-f -c" when the shell's name ends in
// "csh"), or /bin/sh -c when SHELL is unset or empty; waits; the exit status
// is ignored.
void run_shell_command(std::string_view command);

// Makes a user-chosen file name exactly one shell word, whatever it holds
// (blanks, quotes, $, backquotes, ;, newlines): single-quoted, with each ' as
// '\''.
std::string shell_quote(std::string_view word);

}  // namespace gui
