/*
 * Runs the crt stdio calls inside a DOS program on a booted test machine and compares the results
 * with the files on the host. Each fixture test hands a lambda to run, which parks it in body() so
 * that run_body can call it as the program's main function. Input files are put in the host
 * directory behind drive C: before the run, and results come back through variables the lambda
 * captures by reference. Written files are read from the host only after the run, when the streams
 * have been closed.
 */
#include "platform/api/crt_stdio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

using testing_support::TempDir;

// The body of the DOS program that runs; set while no program runs.
std::function<void()>& body() {
    // run_dos takes run_body as a plain function, which can't capture anything, so the lambda
    // reaches it through this one shared slot. Only one program can use it at a time.
    static std::function<void()> current;
    return current;
}

int run_body(int, char**) {
    body()();
    return 0;
}

class StdioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine_ = testing_support::MachineBuilder().boot(dir_.path());
    }
    // The slot is filled before the program starts and emptied afterwards, because the lambda
    // refers to locals of the test that soon go away. A failed ASSERT inside the lambda returns
    // from the lambda only: the test goes on with the checks after run.
    void run(std::function<void()> program) {
        body() = std::move(program);
        (void)testing_support::run_dos(*machine_, run_body, "stdio", {});
        body() = nullptr;
    }
    std::string host_file(const std::string& name) {
        return testing_support::read_file(dir_.path() / "drives/c" / name);
    }
    void put_host_file(const std::string& name, const std::string& bytes) {
        testing_support::write_file(dir_.path() / "drives/c" / name, bytes);
    }

    // Declared before machine_, so it is destroyed after it: the machine is gone before the
    // directory it was booted from.
    TempDir dir_;
    std::unique_ptr<pcsys::Machine> machine_;
};

TEST_F(StdioTest, WrittenBytesReadBackAcrossTheBuffer) {
    std::vector<uint8_t> data(20000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> back(data.size());
    size_t read_items = 0;
    run([&] {
        crt::FILE* out = crt::fopen("C:\\DATA.BIN", "wb");
        ASSERT_NE(out, nullptr);
        // 20000 is not a multiple of 3, so the last of these writes is cut to 2 bytes; without the
        // min it would read past the end of data.
        for (size_t i = 0; i < data.size(); i += 3) {
            const size_t n = std::min<size_t>(3, data.size() - i);
            ASSERT_EQ(crt::fwrite(data.data() + i, 1, n, out), n);
        }
        EXPECT_EQ(crt::fclose(out), 0);
        // Opened without drive or directory this time, so the name has to resolve to the same file
        // in the root of C:.
        crt::FILE* in = crt::fopen("DATA.BIN", "rb");
        ASSERT_NE(in, nullptr);
        for (size_t i = 0; i < back.size(); i += 4) {
            read_items += crt::fread(back.data() + i, 1, std::min<size_t>(4, back.size() - i), in);
        }
        // The reads of 4 end exactly at byte 20000 without running short. One more byte is asked
        // for to meet the end of the file, which feof then has to report.
        uint8_t extra = 0;
        EXPECT_EQ(crt::fread(&extra, 1, 1, in), 0u);
        EXPECT_EQ(crt::feof(in), 1);
        EXPECT_EQ(crt::fclose(in), 0);
    });
    EXPECT_EQ(read_items, data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(host_file("DATA.BIN").size(), data.size());
}

// Small writes are copied in pieces of fixed sizes that overlap: every
// size from 1 to 20 bytes, at every offset of the buffer in turn.
TEST_F(StdioTest, WritesOfEverySmallSizeKeepEveryByte) {
    std::vector<uint8_t> data(30000);
    for (size_t i = 0; i < data.size(); ++i) {
        // i * 131 alone repeats every 256 bytes. The slowly growing second term breaks that, so a
        // block that lands 256 bytes away from its place is noticed.
        data[i] = static_cast<uint8_t>(i * 131 + i / 251);
    }
    run([&] {
        crt::FILE* out = crt::fopen("C:\\SIZES.BIN", "wb");
        ASSERT_NE(out, nullptr);
        size_t size = 1;
        // The step adds the old size before size moves on, and 20 wraps to 1, so a round covers
        // 210 bytes. After 142 rounds and the sizes 1 to 18, 9 bytes are left, and min cuts the
        // write of 19 down to them.
        for (size_t i = 0; i < data.size(); i += size, size = size % 20 + 1) {
            const size_t n = std::min(size, data.size() - i);
            ASSERT_EQ(crt::fwrite(data.data() + i, 1, n, out), n);
        }
        EXPECT_EQ(crt::fclose(out), 0);
    });
    const std::string written = host_file("SIZES.BIN");
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), data);
}

// Past several of the stream's buffers, in small and large pieces either
// way: small writes, one write larger than the buffer, then reads of four
// bytes, one read larger than the buffer and the rest.
TEST_F(StdioTest, PiecesOfAnySizeCrossManyBuffersBothWays) {
    std::vector<uint8_t> data(400000);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(i * 61 + i / 509);
    }
    std::vector<uint8_t> back(data.size());
    run([&] {
        crt::FILE* out = crt::fopen("C:\\PIECES.BIN", "wb");
        ASSERT_NE(out, nullptr);
        size_t i = 0;
        // Sizes 1 to 7 make rounds of 28 bytes, and the loop stops with i at 150002, not at
        // 150000. The large write therefore starts at an odd place in the data, and the last one
        // has 49998 bytes left.
        for (size_t size = 1; i < 150000; i += size, size = size % 7 + 1) {
            ASSERT_EQ(crt::fwrite(data.data() + i, 1, size, out), size);
        }
        ASSERT_EQ(crt::fwrite(data.data() + i, 1, 200000, out), 200000u);
        i += 200000;
        ASSERT_EQ(crt::fwrite(data.data() + i, 1, data.size() - i, out), data.size() - i);
        EXPECT_EQ(crt::fclose(out), 0);

        crt::FILE* in = crt::fopen("C:\\PIECES.BIN", "rb");
        ASSERT_NE(in, nullptr);
        size_t at = 0;
        // Stops at 100004, the first multiple of 4 past the limit, so the large read begins after
        // a long run of small ones.
        for (; at < 100001; at += 4) {
            ASSERT_EQ(crt::fread(back.data() + at, 1, 4, in), 4u);
        }
        ASSERT_EQ(crt::fread(back.data() + at, 1, 250000, in), 250000u);
        at += 250000;
        // Only 49996 bytes are left, far fewer than requested. The count must be what was really
        // read, and the short read is what sets the end-of-file state checked next.
        EXPECT_EQ(crt::fread(back.data() + at, 1, back.size(), in), back.size() - at);
        EXPECT_EQ(crt::feof(in), 1);
        EXPECT_EQ(crt::fclose(in), 0);
    });
    EXPECT_EQ(back, data);
    EXPECT_EQ(host_file("PIECES.BIN").size(), data.size());
}

TEST_F(StdioTest, FreadCountsOnlyWholeItems) {
    put_host_file("FIVE.BIN", "abcde");
    // Starts at a value fread can't return for two items, so a program that never ran doesn't
    // pass. Five bytes hold one whole item of 3; the 2 bytes after it don't count.
    size_t items = 99;
    run([&] {
        crt::FILE* in = crt::fopen("FIVE.BIN", "rb");
        ASSERT_NE(in, nullptr);
        char buffer[6] = {};
        items = crt::fread(buffer, 3, 2, in);
        crt::fclose(in);
    });
    EXPECT_EQ(items, 1u);
}

TEST_F(StdioTest, SeekAndTellFollowTheStreamNotTheReadAhead) {
    put_host_file("TEN.BIN", "0123456789");
    std::string seen;
    long told_after_two = -1;
    long size = -1;
    run([&] {
        crt::FILE* in = crt::fopen("TEN.BIN", "rb");
        ASSERT_NE(in, nullptr);
        char c[2];
        ASSERT_EQ(crt::fread(c, 1, 2, in), 2u);
        // The stream may have read all ten bytes ahead by now, yet the position is 2. The relative
        // seek by 3 must start from there as well and arrive at '5'.
        told_after_two = crt::ftell(in);
        ASSERT_EQ(crt::fseek(in, 3, SEEK_CUR), 0);
        ASSERT_EQ(crt::fread(c, 1, 1, in), 1u);
        seen += c[0];
        ASSERT_EQ(crt::fseek(in, -1, SEEK_END), 0);
        ASSERT_EQ(crt::fread(c, 1, 1, in), 1u);
        seen += c[0];
        // The position is 10 after reading '9', so this would lead to -10. The seek is refused
        // with -1, and the stream must still be usable for the next one.
        EXPECT_EQ(crt::fseek(in, -20, SEEK_CUR), -1);
        ASSERT_EQ(crt::fseek(in, 0, SEEK_END), 0);
        size = crt::ftell(in);
        crt::fclose(in);
    });
    EXPECT_EQ(told_after_two, 2);
    EXPECT_EQ(seen, "59");
    EXPECT_EQ(size, 10);
}

// Three bytes replace the first three of ten. The other seven must survive, which tells this mode
// from "wb", where the file is emptied on opening.
TEST_F(StdioTest, UpdateModeRewritesInPlaceAndKeepsTheLength) {
    put_host_file("OLD.BIN", "AAAAAAAAAA");
    run([&] {
        crt::FILE* f = crt::fopen("OLD.BIN", "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(crt::fseek(f, 0, SEEK_SET), 0);
        ASSERT_EQ(crt::fwrite("bbb", 1, 3, f), 3u);
        crt::fclose(f);
    });
    EXPECT_EQ(host_file("OLD.BIN"), "bbbAAAAAAA");
}

TEST_F(StdioTest, WriteModeEmptiesAndAppendModeAddsAtTheEnd) {
    // Longer than the text written over it, so any remains of the old contents would show up
    // behind "new".
    put_host_file("W.BIN", "old contents");
    put_host_file("A.BIN", "start");
    run([&] {
        crt::FILE* w = crt::fopen("W.BIN", "wb");
        ASSERT_NE(w, nullptr);
        crt::fwrite("new", 1, 3, w);
        crt::fclose(w);
        crt::FILE* a = crt::fopen("A.BIN", "ab");
        ASSERT_NE(a, nullptr);
        crt::fwrite("+end", 1, 4, a);
        crt::fclose(a);
    });
    EXPECT_EQ(host_file("W.BIN"), "new");
    EXPECT_EQ(host_file("A.BIN"), "start+end");
}

TEST_F(StdioTest, RefusedOpensGiveNull) {
    struct Case {
        const char* path;
        const char* mode;
    };
    const std::vector<Case> cases = {
        {"MISSING.BIN", "rb"},       // no such file
        {"C:\\NODIR\\X.BIN", "wb"},  // no such directory
        {"X.BIN", "q"},              // not a mode
        {"X.BIN", "rz"},             // not a mode either
        {"X.BIN", ""},
    };
    // Results are collected instead of asserted in the loop, so one wrong open doesn't hide the
    // cases after it. A stream that does open is closed again.
    std::vector<bool> opened;
    run([&] {
        for (const Case& c : cases) {
            crt::FILE* f = crt::fopen(c.path, c.mode);
            opened.push_back(f != nullptr);
            if (f != nullptr) {
                crt::fclose(f);
            }
        }
    });
    EXPECT_EQ(opened, std::vector<bool>(cases.size(), false));
}

TEST_F(StdioTest, ReadOnlyStreamRefusesWrites) {
    put_host_file("RO.BIN", "keep");
    // Begins at 9 so that the 0 expected below can come only from fwrite itself.
    size_t written = 9;
    run([&] {
        crt::FILE* f = crt::fopen("RO.BIN", "rb");
        ASSERT_NE(f, nullptr);
        written = crt::fwrite("x", 1, 1, f);
        crt::fclose(f);
    });
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(host_file("RO.BIN"), "keep");
}

TEST_F(StdioTest, RenameMovesAFileButNeverOverAnother) {
    put_host_file("OLD.BIN", "old");
    put_host_file("TAKEN.BIN", "taken");
    // The order matters: both refused renames come first and must leave OLD.BIN in place, or the
    // third would have nothing to move. The last entry is -1 when OLD.BIN can no longer be opened.
    std::vector<int> results;
    run([&] {
        results.push_back(crt::rename("OLD.BIN", "TAKEN.BIN"));  // the name is taken
        results.push_back(crt::rename("NONE.BIN", "NEW2.BIN"));  // nothing to rename
        // Names the file in lower case and gives the target as a full path; both must lead to the
        // same directory as the plain names.
        results.push_back(crt::rename("old.bin", "C:\\NEW.BIN"));
        crt::FILE* f = crt::fopen("OLD.BIN", "rb");
        results.push_back(f == nullptr ? -1 : 0);
        if (f != nullptr) {
            crt::fclose(f);
        }
    });
    EXPECT_EQ(results, (std::vector<int>{-1, -1, 0, -1}));
    EXPECT_EQ(host_file("NEW.BIN"), "old");
    EXPECT_EQ(host_file("TAKEN.BIN"), "taken");
}

// No machine is booted and no program runs here. The calls must report failure through their usual
// return values, and fclose must accept a null stream.
TEST(StdioOutsideAProgram, EveryCallFails) {
    EXPECT_EQ(crt::fopen("C:\\X.BIN", "wb"), nullptr);
    EXPECT_EQ(crt::fclose(nullptr), EOF);
    EXPECT_EQ(crt::remove("C:\\X.BIN"), -1);
    EXPECT_EQ(crt::rename("C:\\X.BIN", "C:\\Y.BIN"), -1);
}

}  // namespace
