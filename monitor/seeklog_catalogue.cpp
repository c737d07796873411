// The Seeklog catalogue: the product CD's Seeklogs as seeklog.dir lists
// them, then the "*.QVX" files of the current directory, in one array
// ordered by title. A name in both ends up as one entry, the hard disk's.

#include <cstdlib>
#include <cstring>

#include "monitor/seeklogs.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/dos_calls.h"
#include "seeklog/names.h"

namespace ovimon {

thread_local CatalogueEntry* catalogue = nullptr;
thread_local uint16_t catalogue_capacity = 0;
thread_local uint16_t catalogue_count = 0;

namespace {

constexpr uint16_t kNameChars = 12;
constexpr uint16_t kTitleChars = 32;

bool AllocateCatalogue() {
    if (catalogue != nullptr) {
        return true;
    }
    for (uint16_t room = kCatalogueRoom; room > 0; room = static_cast<uint16_t>(room / 2)) {
        catalogue = static_cast<CatalogueEntry*>(std::malloc(sizeof(CatalogueEntry) * room));
        if (catalogue != nullptr) {
            catalogue_capacity = room;
            return true;
        }
    }
    catalogue_capacity = 0;
    return false;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool IsNameCharacter(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The stored form of a name: its characters other than blanks, up to a
// zero byte, over at most 12 characters.
void StoredName(const char* name, char* out) {
    std::memset(out, 0, kNameChars + 1);
    uint16_t n = 0;
    for (uint16_t i = 0; i < kNameChars && name[i] != '\0'; ++i) {
        if (name[i] != ' ') {
            out[n++] = name[i];
        }
    }
}

// Compares at most 32 bytes as unsigned characters, stopping at a zero.
int CompareTitles(const char* a, const char* b) {
    for (uint16_t i = 0; i < kTitleChars; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (x == 0) {
            return 0;
        }
    }
    return 0;
}

// seeklog.dir: a count, then 46-byte records of a 12-byte name, a
// reserved word and a 32-byte title. Only whole records are taken; names
// that could reach outside the Seeklog folder are left out, and said so
// once.
void ReadSeeklogDir() {
    crt::FILE* file = crt::fopen("seeklog.dir", "rb");
    if (file == nullptr) {
        return;
    }
    unsigned char count_bytes[2];
    if (crt::fread(count_bytes, 1, 2, file) != 2) {
        crt::fclose(file);
        return;
    }
    const auto count = static_cast<uint16_t>(count_bytes[0] | count_bytes[1] << 8);
    bool refused = false;
    for (uint16_t k = 0; k < count; ++k) {
        char name[kNameChars + 1] = {};
        char reserved[2];
        char title[kTitleChars + 1] = {};
        if (crt::fread(name, 1, kNameChars, file) != kNameChars ||
            crt::fread(reserved, 1, 2, file) != 2 ||
            crt::fread(title, 1, kTitleChars, file) != kTitleChars) {
            break;
        }
        if (!IsPlainFileName(name)) {
            refused = true;
            continue;
        }
        InsertCatalogueEntry(title, name, kOnProductCd);
    }
    crt::fclose(file);
    if (refused) {
        MessageBox(0,
                   "seeklog.dir lists a Seeklog whose name is not a plain file name.  "
                   "It is left out of the list.",
                   "Error", MB_OK);
    }
}

// "12AB.QVX" becomes "12AB    .QVX"; a name with anything but a
// hexadecimal digit before its dot is no Seeklog of ours.
bool FixedName(const char* found, char* out) {
    std::memset(out, ' ', kNameChars);
    out[kNameChars] = '\0';
    for (uint16_t i = 0; i < kNameChars && found[i] != '\0'; ++i) {
        char c = found[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c == '.') {
            std::memcpy(out + 8, ".QVX", 4);
            return true;
        }
        if (!IsHexDigit(c) || i >= 8) {
            return false;
        }
        out[i] = c;
    }
    return false;
}

void ReadHardDiskSeeklogs() {
    find_t info;
    for (unsigned r = _dos_findfirst("*.QVX", _A_NORMAL, &info); r == 0; r = _dos_findnext(&info)) {
        char name[kNameChars + 1];
        if (!FixedName(info.name, name)) {
            continue;
        }
        crt::FILE* file = crt::fopen(info.name, "rb");
        if (file == nullptr) {
            continue;
        }
        char reserved[2];
        char title[kTitleChars + 1] = {};
        const bool whole = crt::fread(reserved, 1, 2, file) == 2 &&
                           crt::fread(title, 1, kTitleChars, file) == kTitleChars;
        crt::fclose(file);
        if (whole) {
            InsertCatalogueEntry(title, name, kOnHardDisk);
        }
    }
}

}  // namespace

uint32_t ParseIdentifier(const char* name) {
    return seeklog::identifier_of_file_name(std::string_view(name, strnlen(name, kNameChars)));
}

bool IsPlainFileName(const char* name) {
    char stored[kNameChars + 1];
    StoredName(name, stored);
    const char* dot = std::strchr(stored, '.');
    const size_t base = dot != nullptr ? static_cast<size_t>(dot - stored) : std::strlen(stored);
    const size_t extension = dot != nullptr ? std::strlen(dot + 1) : 0;
    if (base == 0 || base > 8 || extension > 3 || (dot != nullptr && extension == 0)) {
        return false;
    }
    for (size_t i = 0; stored[i] != '\0'; ++i) {
        if (&stored[i] != dot && !IsNameCharacter(stored[i])) {
            return false;
        }
    }
    // DOS opens its devices under these names whatever the extension.
    static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                           "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    char upper[9] = {};
    for (size_t i = 0; i < base; ++i) {
        const char c = stored[i];
        upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    for (const char* device : kDevices) {
        if (std::strcmp(upper, device) == 0) {
            return false;
        }
    }
    return true;
}

void InsertCatalogueEntry(const char* title, const char* name, int16_t source_flag) {
    if (catalogue_count + 1 >= catalogue_capacity) {
        return;
    }
    char stored[kNameChars + 1];
    StoredName(name, stored);
    // The name is looked for among all entries before the title's place,
    // so that a name listed twice always ends up as one entry.
    uint16_t at = 0;
    bool replace = false;
    for (; at < catalogue_count; ++at) {
        if (std::strncmp(catalogue[at].file_name, stored, kNameChars) == 0) {
            replace = true;
            break;
        }
    }
    if (!replace) {
        at = 0;
        while (at < catalogue_count && CompareTitles(catalogue[at].title, title) < 0) {
            ++at;
        }
    }
    if (!replace) {
        std::memmove(&catalogue[at + 1], &catalogue[at],
                     sizeof(CatalogueEntry) * (catalogue_count - at));
        ++catalogue_count;
    }
    CatalogueEntry& entry = catalogue[at];
    std::memset(entry.title, 0, kTitleChars);
    for (uint16_t i = 0; i < kTitleChars && title[i] != '\0'; ++i) {
        entry.title[i] = title[i];
    }
    std::memcpy(entry.file_name, stored, kNameChars);
    entry.identifier = ParseIdentifier(name);
    entry.source_flag = source_flag;
}

void BuildCatalogue() {
    if (!AllocateCatalogue()) {
        return;
    }
    catalogue_count = 0;
    ReadSeeklogDir();
    ReadHardDiskSeeklogs();
}

void FreeCatalogue() {
    std::free(catalogue);
    catalogue = nullptr;
    catalogue_capacity = 0;
    catalogue_count = 0;
}

}  // namespace ovimon
