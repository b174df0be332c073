// The shell helper: which shell, which options, and names that stay one word
// under every shell the programs may be given.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/shell.h"
#include "testing/scratch.h"

namespace {

class shell_test : public ::testing::Test {
protected:
    testing_support::scratch_dir scratch{"gui_sh"};
    std::string dir = scratch.str();
    testing_support::scoped_env shell{"SHELL"};  // restored when the test ends
    // A shell that records its arguments, one per line, then runs the
    // command with /bin/sh.
    std::string recording_shell(const std::string& name) {
        std::string path = dir + "/" + name;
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
    gui::run_shell_command("echo done > '" + dir + "/out'; exit 3");
    EXPECT_EQ(read("args"), "-c\necho done > '" + dir + "/out'; exit 3\n");
    EXPECT_EQ(read("out"), "done\n");  // finished before the call returned
}

TEST_F(shell_test, a_csh_gets_f_before_c) {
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
        gui::run_shell_command("echo $0 > '" + dir + "/" + marker + "'");
        EXPECT_EQ(read(marker), "/bin/sh\n");
    }
}

TEST_F(shell_test, a_hostile_file_name_stays_one_word) {
    unsetenv("SHELL");
    const std::string name = "a b'c\"$(touch pwned1)`touch pwned2`;touch pwned3\n*.ps";
    std::ofstream(dir + "/src") << "postscript";
    gui::run_shell_command("cd '" + dir + "' && cp src " + gui::shell_quote(name));
    EXPECT_EQ(read(name), "postscript");
    for (const char* p : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(exists(p)) << p;
    EXPECT_EQ(gui::shell_quote("it's"), "'it'\\''s'");
    EXPECT_EQ(gui::shell_quote(""), "''");
}

// Names a hostile user could choose, each quoted for the real shell and read
// back both as an argument and as a redirection target: every one must arrive
// byte for byte, and no other file may appear.
std::vector<std::string> hostile_names() {
    std::vector<std::string> names = {
        // sh: blanks, quotes, substitutions, separators, globs, tilde
        "a b", "a\tb", " lead", "trail ", "it's", "''", "\"q\"", "$HOME", "${x}", "`touch INJECTED`",
        "$(touch INJECTED)", "a;touch INJECTED", "a|touch INJECTED", "a&touch INJECTED", "a&&b", "a>b", "<a",
        "(a)", "a=b", "#a", "a#b", "*", "?", "[ab]", "{a,b}", "~", "~root", "-n", "-e x", "%s%n",
        // csh: newlines end the command, ! and ^ call the history
        "a\ntouch INJECTED\nb", "\n", "a\n\nb", "!", "!!", "!-1", "!$", "!#", "a!b", "!touch", "a\n!!",
        "a\n^a^touch INJECTED", "^a^b",
        // backslashes next to what a csh escapes
        "\\", "a\\", "a\\!b", "a\\\nb", "a\\'b", "\\'", "a\\\n!!\n'\\''",
        // bytes beyond ASCII, valid UTF-8 or not, and controls
        "caf\xc3\xa9", "\xff\xfe", "\r", "\x1b[2J"};
    // Every byte but NUL and the path separator, between two letters.
    for (int c = 1; c < 256; ++c) {
        const std::string name = std::string("a") + static_cast<char>(c) + "b";
        if (c != '/' && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

TEST_F(shell_test, hostile_names_arrive_exactly_under_every_shell) {
    const std::vector<std::string> names = hostile_names();
    for (const char* shell_path : {"/bin/sh", "/bin/bash", "/bin/dash", "/usr/bin/tcsh", "/usr/bin/csh"}) {
        ASSERT_EQ(::access(shell_path, X_OK), 0) << shell_path << " is missing: run scripts/setup";
        // Multibyte locales must not change how a csh reads bytes above 127.
        for (const char* locale : {"C", "C.UTF-8"}) {
            SCOPED_TRACE(std::string(shell_path) + " " + locale);
            const std::string run_dir = dir + "/run" + std::string(shell_path) + "-" + locale;
            std::filesystem::create_directories(run_dir);
            testing_support::scoped_cwd cwd{run_dir};
            testing_support::scoped_env lc_all{"LC_ALL"};
            lc_all.set(locale);
            setenv("SHELL", shell_path, 1);
            const gui::command_shell shell = gui::chosen_shell();
            // One command for all names (a name that escapes its quotes
            // spoils the others too), with as few processes as the shells
            // allow: a csh runs printf as a program.
            std::string arguments = "printf '%s\\0'";
            std::string targets;
            for (const std::string& name : names) {
                const std::string quoted = gui::shell_quote(name, shell);
                arguments += " " + quoted;
                targets += "; echo -n > " + quoted;
            }
            gui::run_shell_command(arguments + " > args" + targets);

            std::vector<std::string> arrived;
            std::istringstream args(testing_support::read_file("args"));
            for (std::string arg; std::getline(args, arg, '\0');) arrived.push_back(arg);
            EXPECT_EQ(arrived.size(), names.size());
            arrived.resize(names.size());
            std::set<std::string> expected_files = {"args"};
            for (std::size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(arrived[i], names[i]) << "as an argument";
                EXPECT_TRUE(testing_support::file_exists(names[i])) << "as a target: " << names[i];
                expected_files.insert(names[i]);
            }
            std::set<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(run_dir))
                files.insert(entry.path().filename().string());
            EXPECT_EQ(files, expected_files);
        }
    }
}

TEST_F(shell_test, quoting_follows_the_shell_a_csh_gets_bang_and_newline_escaped) {
    const std::string name = "a!b\nc'd";
    EXPECT_EQ(gui::shell_quote(name, {"/bin/sh", false}), "'a!b\nc'\\''d'");
    EXPECT_EQ(gui::shell_quote(name, {"/bin/tcsh", true}), "'a'\\!'b\\\nc'\\''d'");
    for (const char* shell : {"/usr/bin/tcsh", "/bin/csh", "/usr/local/bin/bsd-csh"}) {
        setenv("SHELL", shell, 1);
        EXPECT_TRUE(gui::chosen_shell().csh) << shell;
        EXPECT_EQ(gui::shell_quote(name), gui::shell_quote(name, {shell, true}));
    }
    for (const char* shell : {"/bin/bash", "/bin/csh-wrapper", ""}) {
        setenv("SHELL", shell, 1);
        EXPECT_FALSE(gui::chosen_shell().csh) << shell;
        EXPECT_EQ(gui::shell_quote(name), "'a!b\nc'\\''d'");
    }
    EXPECT_EQ(gui::chosen_shell().path, "/bin/sh");  // SHELL is empty
}

}  // namespace
