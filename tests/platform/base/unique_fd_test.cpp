/*
 * Tests which base::UniqueFd owns a descriptor, using real ones opened on /dev/null. Each test
 * copies the number out of the holder first, then asks the system whether that number is still
 * open.
 */
#include "platform/base/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

namespace {

bool is_open(int fd) {
    // errno counts only when fcntl fails, and only EBADF means the number is closed. The answer
    // holds while nothing else opens a file in between, since POSIX gives out the lowest free
    // number again.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

int open_null() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(BaseUniqueFd, ClosesWhatItHoldsWhenItGoes) {
    int fd = -1;
    {
        const base::UniqueFd held(open_null());
        fd = held.get();
        EXPECT_TRUE(held.valid());
        EXPECT_TRUE(is_open(fd));
    }
    EXPECT_FALSE(is_open(fd));
    EXPECT_FALSE(base::UniqueFd().valid());
    EXPECT_FALSE(base::UniqueFd(-1).valid());
}

TEST(BaseUniqueFd, MovingHandsTheDescriptorOver) {
    base::UniqueFd first(open_null());
    const int fd = first.get();
    base::UniqueFd second(std::move(first));
    EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(second.get(), fd);

    base::UniqueFd third(open_null());
    const int replaced = third.get();
    third = std::move(second);
    EXPECT_FALSE(is_open(replaced));
    EXPECT_EQ(third.get(), fd);
    EXPECT_TRUE(is_open(fd));
}

TEST(BaseUniqueFd, ReleaseAndReset) {
    base::UniqueFd held(open_null());
    const int fd = held.release();
    EXPECT_FALSE(held.valid());
    EXPECT_TRUE(is_open(fd));

    held.reset(fd);
    EXPECT_EQ(held.get(), fd);
    held.reset();
    EXPECT_FALSE(held.valid());
    EXPECT_FALSE(is_open(fd));
}

}  // namespace
