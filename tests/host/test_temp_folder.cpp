// The tests' temporary folders (tests/common/TempFolder.h), whose making and removal are the
// operating system's part: tested here, where designhost's tests use them most.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TempFolder, EachFolderIsNewAndGoesWithEverythingInIt) {
    std::filesystem::path First, Second;
    {
        TTempFolder A("cr-temp-folder"), B("cr-temp-folder");
        First = A.Path();
        Second = B.Path();
        EXPECT_NE(First, Second);
        EXPECT_TRUE(std::filesystem::is_directory(First));
        EXPECT_TRUE(std::filesystem::is_empty(First));
        // A nested folder, and a read-only file in it, which Windows deletes only once it is writable.
        std::filesystem::create_directories(A.File("inner/deeper"));
        const std::string ReadOnly = A.Write("inner/deeper/read-only.txt", "kept?");
        std::filesystem::permissions(ReadOnly,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        A.Write("file.txt", "text");
        EXPECT_EQ(A.File("file.txt"), (First / "file.txt").generic_string());
    }
    EXPECT_FALSE(std::filesystem::exists(First));
    EXPECT_FALSE(std::filesystem::exists(Second));
}

} // namespace
