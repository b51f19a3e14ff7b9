#include "SettingsFilePath.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

TEST(SettingsFilePath, IsTheFileBesideTheProgram) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/usr/bin/zuv", "/usr/bin/mirtolan.ini"},
        {"/zuv", "/mirtolan.ini"},
        {"//zuv", "/mirtolan.ini"},
        {"/opt/zuv dir//zuv", "/opt/zuv dir/mirtolan.ini"},
        {"build/app/zuv", "build/app/mirtolan.ini"},
        {"zuv", "mirtolan.ini"},
        {"/home/\xd0\xb7\xd1\x83\xd0\xb2/zuv", "/home/\xd0\xb7\xd1\x83\xd0\xb2/mirtolan.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsFilePath(c.executable), c.settings) << c.executable;
}

}  // namespace
}  // namespace zuv
