// The shell helper: which shell, which options, and names that stay one word.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "gui/shell.h"
#include "testing/scratch.h"

namespace {

class shell_test : public ::testing::Test {
protected:
    testing_support::scratch_dir scratch{"gui_sh"};
    std::string dir = scratch.str();
    // Holding SHELL in a fixture member lets each test set or unset it freely.
    testing_support::scoped_env shell{"SHELL"};  // restored when the test ends
    // A shell that records its arguments, one per line, then runs the
    // command with /bin/sh.
    std::string recording_shell(const std::string& name) {
        std::string path = dir + "/" + name;
        // With no word list, "for last" walks the positional parameters, so last ends up holding
        // the final argument, which is the command itself.
        std::ofstream(path) << "#!/bin/sh\n"
                               "printf '%s\\n' \"$@\" > '" << dir << "/args'\n"
                               "for last; do :; done\n"
                               "exec /bin/sh -c \"$last\"\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string read(const std::string& name) { return testing_support::read_file(dir + "/" + name); }
    bool exists(const std::string& name) { return ::access((dir + "/" + name).c_str(), F_OK) == 0; }
};

TEST_F(shell_test, runs_through_shell_with_c_and_waits) {
    setenv("SHELL", recording_shell("recorder").c_str(), 1);
    // The exit status of 3 does not hold up the call. The args file shows exactly two arguments:
    // -c and the command text.
    gui::run_shell_command("echo done > '" + dir + "/out'; exit 3");
    EXPECT_EQ(read("args"), "-c\necho done > '" + dir + "/out'; exit 3\n");
    EXPECT_EQ(read("out"), "done\n");  // finished before the call returned
}

TEST_F(shell_test, a_csh_gets_f_before_c) {
    // Naming the script "tcsh" is enough for the helper to treat it as a csh, which gets -f before
    // -c.
    setenv("SHELL", recording_shell("tcsh").c_str(), 1);
    gui::run_shell_command("true");
    EXPECT_EQ(read("args"), "-f\n-c\ntrue\n");
}

TEST_F(shell_test, unset_or_empty_shell_means_bin_sh) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        if (empty)
            setenv("SHELL", "", 1);
        else
            unsetenv("SHELL");
        std::string marker = empty ? "empty" : "unset";
        // Under sh -c, $0 is the shell's own path, so the file names the shell that ran.
        gui::run_shell_command("echo $0 > '" + dir + "/" + marker + "'");
        EXPECT_EQ(read(marker), "/bin/sh\n");
    }
}

TEST_F(shell_test, a_hostile_file_name_stays_one_word) {
    unsetenv("SHELL");
    // The name holds a blank, quotes, command substitutions, ';', a newline and a glob. After
    // shell_quote, cp creates exactly that name and none of the embedded touch commands runs.
    const std::string name = "a b'c\"$(touch pwned1)`touch pwned2`;touch pwned3\n*.ps";
    std::ofstream(dir + "/src") << "postscript";
    gui::run_shell_command("cd '" + dir + "' && cp src " + gui::shell_quote(name));
    EXPECT_EQ(read(name), "postscript");
    for (const char* p : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(exists(p)) << p;
    // A single quote is quoted by closing the quote, adding an escaped quote, and reopening it.
    EXPECT_EQ(gui::shell_quote("it's"), "'it'\\''s'");
    EXPECT_EQ(gui::shell_quote(""), "''");
}

}  // namespace
