// Byte-level file access and silent deletion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <vector>

#include "gui/kit.h"
#include "testing/scratch.h"

namespace {

TEST(files, open_seek_read_and_delete) {
    const testing_support::scratch_dir scratch("gui_file");
    const std::string templ = scratch.str();
    const std::string path = std::string(templ) + "/data with blank.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";

    int handle = 0;
    std::string padded = path + std::string(20, ' ');  // fixed-width names end in blanks
    ifileopen(padded, handle, 0);
    ASSERT_GT(handle, 0);
    char buffer[16] = {};
    std::int64_t got = 0;
    ifileseek(handle, 4, 0);
    ifileread(handle, buffer, 3, got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(ifileposition(handle), 7);
    ifileseek(handle, -2, 2);
    ifileread(handle, buffer, 16, got);  // a short read says how much came
    EXPECT_EQ(got, 2);
    ifileread(-5, buffer, 16, got);
    EXPECT_EQ(got, 0);
    ifileclose(handle);

    int missing = 0;
    ifileopen(std::string(templ) + "/none", missing, 0);
    EXPECT_EQ(missing, -1);
    ifileopen("", missing, 0);
    EXPECT_EQ(missing, -1);

    iosdeletefile(padded);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    iosdeletefile(path);  // already gone: silent
}

// The kit's table of open files is small: a file that is never closed takes a
// handle for good, a closed one gives it back and reads nothing more.
TEST(files, close_gives_the_handle_back) {
    const testing_support::scratch_dir scratch("gui_file_close");
    const std::string path = scratch.str() + "/data.bin";
    std::ofstream(path, std::ios::binary) << "0123";

    std::vector<int> handles;
    for (int attempt = 0; attempt < 100; ++attempt) {
        int h = 0;
        ifileopen(path, h, 0);
        if (h < 0) break;
        handles.push_back(h);
    }
    ASSERT_FALSE(handles.empty());
    ASSERT_LT(handles.size(), 100u);  // the table is full: the next open fails

    const int freed = handles[handles.size() / 2];
    ifileclose(freed);
    char buffer[4] = {};
    std::int64_t got = -1;
    ifileread(freed, buffer, 4, got);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(ifileposition(freed), -1);
    ifileclose(freed);  // twice: silent
    ifileclose(0);

    int again = 0;
    ifileopen(path, again, 0);
    EXPECT_EQ(again, freed);
    for (int h : handles) ifileclose(h);
    int after = 0;
    ifileopen(path, after, 0);
    EXPECT_GT(after, 0);
    ifileclose(after);
}

}  // namespace
