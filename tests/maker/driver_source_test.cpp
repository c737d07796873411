// The slot directory read through the cache's Windows driver (a path that
// does not end in X): five dwords a call, from a stand-in driver.

#include <string>
#include <vector>

#include "tests/maker/maker_fixture.h"

namespace maker_test {
namespace {

constexpr uint32_t kDirectoryRead = 0x0B;

class MakerDriverSourceTest : public MakerTest {
  protected:
    // The stand-in answers function 0Bh from `directory_`, 0 past its end,
    // and with EAX = FFFFh from `end_at_` on.
    void install_directory(std::vector<uint32_t> dwords, uint32_t end_at = UINT32_MAX) {
        directory_ = std::move(dwords);
        end_at_ = end_at;
        driver_.functions[kDirectoryRead] = [this](VXDREGS& regs) {
            const uint32_t k = regs.ebx;
            if (k >= end_at_ || k >= directory_.size()) {
                regs.eax = 0x0000FFFF;
                return;
            }
            DWORD* out[] = {&regs.ebx, &regs.ecx, &regs.edx, &regs.esi, &regs.edi};
            for (uint32_t i = 0; i < 5; ++i) {
                *out[i] = k + i < directory_.size() ? directory_[k + i] : 0;
            }
            regs.eax = 0;
        };
        install(driver_);
    }

    std::vector<uint32_t> reads_asked() const {
        std::vector<uint32_t> ks;
        for (const VXDREGS& regs : driver_.calls) {
            EXPECT_EQ(regs.eax, kDirectoryRead);
            ks.push_back(regs.ebx);
        }
        return ks;
    }

    FakeWindowsDriver driver_;
    std::vector<uint32_t> directory_;
    uint32_t end_at_ = UINT32_MAX;
};

TEST_F(MakerDriverSourceTest, EachCallReadsFiveDwordsFromTheNextIndex) {
    // A marker and ten entries: the registers' dwords in order EBX, ECX,
    // EDX, ESI, EDI, the marker at 0 left out.
    std::vector<uint32_t> dwords = {entry(5, 1)};
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 10; ++i) {
        dwords.push_back(i % 3 == 1 ? entry(6, 300 + i) : entry(5, 300 + i));
        if (i % 3 != 1) {
            expected.push_back(300 + i);
        }
    }
    install_directory(dwords);
    make("manual T C:\\cvira10.KWZ OUT.QVX 10 5");
    EXPECT_EQ(reads_asked(), (std::vector<uint32_t>{0, 5, 10}));
    EXPECT_EQ(read_seeklog().sectors, expected);
}

TEST_F(MakerDriverSourceTest, TheDriversEndAnswerEndsTheScan) {
    std::vector<uint32_t> dwords = {1};
    for (uint32_t i = 0; i < 12; ++i) {
        dwords.push_back(entry(5, 700 + i));
    }
    install_directory(dwords, 5);
    make("manual T C:\\cvira10.KWZ OUT.QVX 12 5");
    EXPECT_EQ(reads_asked(), (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(read_seeklog().sectors, (std::vector<uint32_t>{700, 701, 702, 703}));
}

TEST_F(MakerDriverSourceTest, AnyPathNotEndingInXIsReadThroughTheDriver) {
    install_directory({1, entry(5, 9), kEmpty, entry(5, 11)});
    for (const char* path : {"C:\\cvira10.kwz", "C:\\NOFILE.DAT", "E:\\SCAN.QVX\\"}) {
        SCOPED_TRACE(path);
        driver_.calls.clear();
        make(std::string("manual T ") + path + " OUT.QVX 3 5");
        EXPECT_EQ(reads_asked(), std::vector<uint32_t>{0});
        EXPECT_EQ(read_seeklog().sectors, (std::vector<uint32_t>{9, 11}));
    }
}

TEST_F(MakerDriverSourceTest, WithoutTheWindowsDriverTheDirectoryIsEmpty) {
    // No driver has the cache's identifier: nothing to read, nothing to fail.
    make("manual T C:\\cvira10.KWZ OUT.QVX 500 5");
    const Seeklog log = read_seeklog();
    ASSERT_TRUE(log.exists);
    EXPECT_EQ(log.bytes.size(), 34u);
}

}  // namespace
}  // namespace maker_test
