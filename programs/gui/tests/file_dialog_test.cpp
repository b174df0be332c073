// The file dialog's logic: filters, listing, paths, the OK decision.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "gui/frame/file_dialog.h"
#include "testing/scratch.h"

using namespace gui::filedlg;

namespace {

// The text is padded with blanks to 256 characters, like a fixed-width buffer. The expectations
// show that parse_filter reads it as description|patterns pairs and splits the patterns at ';'.
// The trailing '|' and the padding add no third entry.
TEST(file_dialog, filters_parse_pairs_and_ignore_padding) {
    std::string text = "Spider dat file (*.dat,*.DAT)|*.dat;*.DAT|All files|*.*|";
    text.resize(256, ' ');
    auto entries = parse_filter(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "Spider dat file (*.dat,*.DAT)");
    EXPECT_EQ(entries[0].patterns, (std::vector<std::string>{"*.dat", "*.DAT"}));
    EXPECT_EQ(entries[1].patterns, (std::vector<std::string>{"*.*"}));
    // Text holding only blanks still yields one entry, and its patterns match any name.
    auto fallback = parse_filter("   ");
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_TRUE(matches("anything", fallback[0].patterns));
}

TEST(file_dialog, patterns_match_names) {
    const std::vector<std::string> dat = {"*.dat", "*.DAT"};
    struct row { const char* name; bool dat; };
    // Matching is case-sensitive, so "vol.Dat" fits neither pattern. The whole name must match, so
    // "vol.dat.ps" fails. A blank or ';' inside a name is an ordinary character.
    const row rows[] = {{"vol.dat", true}, {"VOL.DAT", true}, {"vol.Dat", false}, {"vol.dat.ps", false},
                        {"dat", false}, {"a b;c.dat", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(matches(r.name, dat), r.dat);
    }
    EXPECT_TRUE(matches("README", {"*.*"}));  // "All files" takes names without a dot too
}

class in_temp_dir : public ::testing::Test {
protected:
    testing_support::scratch_dir scratch{"gui_fd"};
    // Members are initialised in declaration order, so dir must stay below scratch, whose path it
    // copies.
    std::string dir = scratch.str();
    void SetUp() override {
        ::mkdir((dir + "/sub").c_str(), 0755);
        ::mkdir((dir + "/.hidden").c_str(), 0755);
        // The mixed-case extensions and the blank in a name exercise both matching and the order
        // of the listing.
        for (const char* name : {"b.dat", "a.DAT", "notes.txt", "with blank.dat"})
            std::ofstream(dir + "/" + name) << "x";
    }
};

// ".hidden" is missing from the directories and notes.txt from the files. With "*.*" all four
// files are listed. A directory that does not exist reports readable as false instead of failing.
TEST_F(in_temp_dir, listing_filters_files_and_keeps_directories) {
    listing l = list_directory(dir, {"dat", {"*.dat", "*.DAT"}});
    EXPECT_EQ(l.directories, (std::vector<std::string>{"sub"}));
    EXPECT_EQ(l.files, (std::vector<std::string>{"a.DAT", "b.dat", "with blank.dat"}));
    listing all = list_directory(dir, {"All", {"*.*"}});
    EXPECT_EQ(all.files.size(), 4u);
    EXPECT_FALSE(list_directory(dir + "/missing", {"All", {"*"}}).readable);
}

TEST_F(in_temp_dir, ok_decisions) {
    // The rows show the effect of the flags. With 128, an existing file is accepted and a missing
    // one is reported. With 3, an existing file asks for confirmation and a new one is accepted.
    struct row { const char* typed; int flags; ok_decision::kind_t kind; std::string path; };
    const row rows[] = {
        {"   ", 128, ok_decision::nothing, ""},
        {"b.dat", 128, ok_decision::accept, dir + "/b.dat"},
        {"missing.dat", 128, ok_decision::missing, dir + "/missing.dat"},
        {"sub", 128, ok_decision::enter, dir + "/sub"},
        {"..", 3, ok_decision::enter, parent_directory(dir)},
        {"b.dat", 3, ok_decision::confirm, dir + "/b.dat"},
        {"new.ps", 3, ok_decision::accept, dir + "/new.ps"},
        {" with blank.dat ", 3, ok_decision::confirm, dir + "/with blank.dat"},
        {"/etc/../tmp", 3, ok_decision::enter, "/tmp"},
    };
    // Blank input decides nothing. Typed text is trimmed, so " with blank.dat " finds the file.
    // Directories and ".." are entered under either flag value. An absolute typed path is
    // normalised, so "/etc/../tmp" becomes "/tmp".
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        ok_decision d = decide_ok(dir, r.typed, r.flags);
        EXPECT_EQ(d.kind, r.kind);
        EXPECT_EQ(d.path, r.path);
    }
}

TEST_F(in_temp_dir, paths_and_start_directory) {
    // Traced: "." and empty segments drop out, "c/.." cancels, and the trailing slash goes, giving
    // "/a/b/d".
    EXPECT_EQ(normalise("/a/./b//c/../d/"), "/a/b/d");
    EXPECT_EQ(parent_directory("/"), "/");
    EXPECT_EQ(join("/x/y", "../z"), "/x/z");
    // A file yields its directory and a directory yields itself. A path that does not exist falls
    // back to the normalised current directory.
    EXPECT_EQ(start_directory(dir + "/b.dat"), dir);
    EXPECT_EQ(start_directory(dir + "/sub"), dir + "/sub");
    EXPECT_EQ(start_directory("/no/such/dir/file"), normalise("."));
    EXPECT_NE(replace_text(dir + "/b.dat").find("b.dat already exists."), std::string::npos);
}

}  // namespace
