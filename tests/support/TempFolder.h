#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace PlatformTest {

/// A fresh folder under the test temp directory, named after the running test, removed again at
/// the end of the test.
class TempFolder {
public:
    TempFolder() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Numbered too: a test with two folders (a server's and a game's) must not get the same
        // one twice, or making the second would empty the first under whoever uses it.
        static std::atomic<int> made{0};
        std::string name = std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                           std::to_string(::getpid()) + "_" + std::to_string(made++);
        root = std::filesystem::path(::testing::TempDir()) / name;
        std::error_code code;
        std::filesystem::remove_all(root, code);
        std::filesystem::create_directories(root);
    }
    ~TempFolder() {
        std::error_code code;
        std::filesystem::remove_all(root, code);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return root; }
    std::filesystem::path File(const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

} // namespace PlatformTest
