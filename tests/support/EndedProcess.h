#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace PlatformTest {

/// The id of a process that has ended: a child that exits at once, waited for. What a writer
/// interrupted by a crash or a kill leaves behind carries such an id.
inline pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    EXPECT_GT(child, 0) << "fork failed";
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

} // namespace PlatformTest
