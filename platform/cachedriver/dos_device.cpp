/*
 * Stands in front of a CD-ROM driver, answering reads from the cache and passing on what it does
 * not handle itself. install() lays out the resident memory and must run before requests arrive.
 * handle_request() then sends each request to the cache, to the sub-commands or to the fronted
 * device, and charges the path taken to the stack area. Sub-commands change the cache's state and
 * republish the statistics block, which is encoded straight into emulated memory.
 */
#include "platform/cachedriver/dos_device.h"

#include <array>

#include "platform/base/text.h"
#include "platform/cachedriver/locate.h"
#include "platform/cachedriver/statistics.h"

namespace cachedriver {

namespace rq = machine::request;

namespace {
constexpr uint16_t kAttribute = machine::kCharacterDevice | 0x4800;  // IOCTL, open/close
constexpr uint32_t kAddressingMode = cdrom::read_long::kAddressingMode;
constexpr uint16_t kStackMarker1 = 0xFEED;
constexpr uint16_t kStackMarker2 = 0xDEED;
constexpr uint8_t kStackFill = 0xEE;
constexpr uint8_t kCommandMark = 0xFF;
constexpr uint16_t kNameCommandLength = 13;
constexpr uint32_t kNameLength = 11;

// Tier::none is charged like a RAM hit. A value outside the enum falls through to the last return
// and gets the deepest figure.
uint16_t stack_of(Tier tier) {
    switch (tier) {
        case Tier::none:
        case Tier::ram:
            return stack_use::kRam;
        case Tier::file:
            return stack_use::kFile;
        case Tier::cd:
            return stack_use::kCd;
        case Tier::cd_and_file:
            return stack_use::kCdAndFile;
    }
    return stack_use::kCdAndFile;
}
}  // namespace

// Memory, cache, fronted device and drives are held by reference, so they must outlive this
// object; the setup is its own.
DosDevice::DosDevice(machine::Memory& memory, Cache& cache, machine::Device& fronted,
                     const dos::Drives& drives, Setup setup)
    : memory_(memory),
      cache_(cache),
      fronted_(fronted),
      drives_(drives),
      setup_(std::move(setup)) {}

void DosDevice::install(machine::DeviceChain& chain) {
    const uint32_t header = machine::linear(setup_.segment, 0);
    // Clears all 994 bytes (482 up to the stack area, then 512) before anything is written into
    // them. Without the DOS interface the signature bytes simply stay zero.
    memory_.fill(header, resident::kBytes, 0);
    if (setup_.dos_interface) {
        chain.append(*this, setup_.segment, kAttribute, setup_.name);
    } else {
        // This header is not linked, so its fields are written here, and both words of the next
        // pointer mark the chain's end: a walk starting from it stops at once.
        memory_.write16(header + machine::header::kNext, machine::kEndOfChain);
        memory_.write16(header + machine::header::kNext + 2, machine::kEndOfChain);
        memory_.write16(header + machine::header::kAttribute, kAttribute);
        machine::write_device_name(memory_, header, setup_.name);
        chain.attach(*this, setup_.segment, 0);
    }
    // Drives count from 0 in the setup but from 1 in memory: D: is 3 there and stored as 4.
    memory_.write8(header + resident::kDriveNumber, static_cast<uint8_t>(setup_.first_drive + 1));
    memory_.write8(header + resident::kUnits, setup_.drive_count);
    if (setup_.dos_interface) {
        const std::array<uint8_t, 6> marks = {'B',
                                              'E',
                                              'E',
                                              'F',
                                              static_cast<uint8_t>(setup_.xt ? 'X' : ' '),
                                              static_cast<uint8_t>(setup_.xt ? 'T' : ' ')};
        // One write covers two fields: four bytes at kSignature, and the last two at kVariant,
        // which follows directly.
        memory_.write(header + resident::kSignature, marks);
    }
    memory_.write16(header + resident::kStackMarker, kStackMarker1);
    memory_.write16(header + resident::kStackMarker + 2, kStackMarker2);
    memory_.write16(header + resident::kStackMarker + 4, resident::kStackBytes);
    // The clearing above also zeroed this area, and zeros here read as stack in use, so the fill
    // pattern has to be put in afterwards, before the first use_stack().
    memory_.fill(header + resident::kStackArea, resident::kStackBytes, kStackFill);
    publish();
}

// The shorter encoding after a read updates only part of the block, so it is taken only once
// published_ shows that a whole block is in place. The XT variant has a single encoding and
// ignores that flag.
void DosDevice::publish() {
    const auto block =
        memory_.view(machine::linear(setup_.segment, 0) + resident::kBlock, kBlockBytes);
    if (setup_.xt) {
        encode_xt(cache_.counters(), cache_.gauges(), block);
    } else if (cache_.read_entries() && published_) {
        encode_standard_after_read(cache_.counters(), cache_.gauges(), *cache_.read_entries(),
                                   block);
    } else {
        encode_standard(cache_.counters(), cache_.gauges(), block);
    }
    published_ = true;
}

// Only a new maximum changes the area. A first call with 66 clears the top 66 bytes; a later 78
// clears just the 12 below them, and 54 after that does nothing. `bytes` must not exceed
// kStackBytes, or the fill would run down into the marker.
void DosDevice::use_stack(uint16_t bytes) {
    if (bytes <= deepest_stack_) {
        return;
    }
    // The stack grows down from the area's end; the newly reached bytes
    // hold what a real stack would have left there (here: zeros).
    const uint32_t top =
        machine::linear(setup_.segment, 0) + resident::kStackArea + resident::kStackBytes;
    memory_.fill(top - bytes, bytes - deepest_stack_, 0);
    deepest_stack_ = bytes;
}

void DosDevice::handle_request(machine::Memory& memory, uint32_t request) {
    switch (memory.read8(request + rq::kCommand)) {
        case rq::kReadLong:
            if (memory.read8(request + kAddressingMode) != 0) {
                // Red Book addresses: the CD driver's to answer; not cached.
                cache_.count_red_book_read();
                use_stack(stack_use::kPassedOn);
                fronted_.handle_request(memory, request);
                return;
            }
            cdrom::serve_read_long(memory, request,
                                   [this](uint8_t subunit, uint32_t lba, std::span<uint8_t> out) {
                                       return cache_.read(subunit, lba, out);
                                   });
            // Asked only after the read has been served, as the tier that answered is not known
            // before.
            use_stack(stack_of(cache_.last_tier()));
            return;
        case rq::kIoctlOutput:
            ioctl_output(request);
            return;
        default:
            use_stack(stack_use::kPassedOn);
            fronted_.handle_request(memory, request);
            return;
    }
}

void DosDevice::ioctl_output(uint32_t request) {
    const uint32_t control = machine::linear(memory_.read16(request + rq::kTransferAddress + 2),
                                             memory_.read16(request + rq::kTransferAddress));
    const uint16_t length = memory_.read16(request + rq::kTransferLength);
    // The order matters: the length and the memory range are checked before the first control byte
    // is read. Two bytes are the least that hold the mark and the sub-command number; anything
    // shorter goes to the fronted device.
    if (!setup_.dos_interface || length < 2 || !memory_.contains(control, length) ||
        memory_.read8(control) != kCommandMark) {
        use_stack(stack_use::kPassedOn);
        fronted_.handle_request(memory_, request);
        return;
    }
    use_stack(stack_use::kIoctl);
    const uint8_t error = sub_command(memory_.read8(control + 1), control, length);
    cdrom::finish_request(memory_, request, error);
    // Flushes, resets and file switches alter the figures, so the block is rewritten before
    // control returns to the caller.
    publish();
}

// Returns 0 when the command was carried out, else a request error code. `control` must already be
// checked to lie in memory for `length` bytes.
uint8_t DosDevice::sub_command(uint8_t command, uint32_t control, uint16_t length) {
    switch (command) {
        case 1:
            cache_.flush_ram();
            return 0;
        case 2:
            cache_.reset_statistics();
            return 0;
        case 5: {
            // 13 bytes are the mark, the command and 11 name characters, so the loop below stays
            // inside the checked range, its last read being at control + 12.
            if (length < kNameCommandLength) {
                return rq::kErrorGeneral;
            }
            std::string name;
            for (uint32_t i = 0; i < kNameLength; ++i) {
                const auto c = static_cast<char>(memory_.read8(control + 2 + i));
                if (c == '\0') {
                    break;
                }
                name.push_back(c);
            }
            // Shorter names may end in a zero or be padded with blanks. A blank name becomes
            // empty, which turns the secondary cache off, and the command still returns 0 when no
            // file could be opened.
            switch_file(std::string(base::trim_end(name, " ")));
            return 0;
        }
        case 7:
            cache_.flush_file();
            return 0;
        case 8:
            cache_.set_open(true);
            return 0;
        case 9:
            cache_.set_open(false);
            return 0;
        default:
            return rq::kErrorUnknownCommand;
    }
}

// `file` stays null unless each step succeeds, and that null is what switches the cache off. An
// `error` set by the open goes along with it.
void DosDevice::switch_file(const std::string& name) {
    std::unique_ptr<AccelerationFile> file;
    std::string error;
    if (!name.empty()) {
        const char letter = base::upper(name[0]);
        // Keeps other characters from becoming drive numbers: 'C' gives 2, but '1' would give -16,
        // which wraps to 240 as a byte.
        if (letter >= 'A' && letter <= 'Z') {
            if (auto located = open_in_root(drives_, static_cast<uint8_t>(letter - 'A'), name)) {
                file = AccelerationFile::open(std::move(located->fd), located->path, error);
            }
        }
    }
    // Without a usable file of that name the secondary cache goes off.
    cache_.use_file(std::move(file), error);
}

}  // namespace cachedriver
