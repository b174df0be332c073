// Byte-level file access and silent deletion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "gui/kit.h"
#include "testing/scratch.h"

namespace {

TEST(files, open_seek_read_and_delete) {
    const testing_support::scratch_dir scratch("gui_file");
    const std::string templ = scratch.str();
    const std::string path = std::string(templ) + "/data with blank.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";

    int handle = 0;
    // Opening and later deleting through this padded name reach the real file, so trailing blanks
    // are trimmed from names.
    std::string padded = path + std::string(20, ' ');  // fixed-width names end in blanks
    ifileopen(padded, handle, 0);
    ASSERT_GT(handle, 0);
    char buffer[16] = {};
    std::int64_t got = 0;
    // Whence 0 counts from the start, so reading 3 bytes at 4 gives "456" and leaves the position
    // at 7. Whence 2 counts from the end, so -2 leaves two bytes and the 16-byte read reports 2.
    ifileseek(handle, 4, 0);
    ifileread(handle, buffer, 3, got);
    EXPECT_EQ(got, 3);
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_EQ(ifileposition(handle), 7);
    ifileseek(handle, -2, 2);
    ifileread(handle, buffer, 16, got);  // a short read says how much came
    EXPECT_EQ(got, 2);
    // A handle that was never issued reads nothing and reports 0.
    ifileread(-5, buffer, 16, got);
    EXPECT_EQ(got, 0);

    int missing = 0;
    ifileopen(std::string(templ) + "/none", missing, 0);
    EXPECT_EQ(missing, -1);
    // A missing file and an empty name both set the handle to -1.
    ifileopen("", missing, 0);
    EXPECT_EQ(missing, -1);

    iosdeletefile(padded);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    iosdeletefile(path);  // already gone: silent
}

}  // namespace
