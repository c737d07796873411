#pragma once
// Ovimon's Seeklog management: the catalogue of the Seeklogs it knows of
// (the product CD's, listed in seeklog.dir, and the "*.QVX" files of the
// current directory), the Load dialog and the loading it starts, the two
// pages of the Create dialog, and the automatic Seeklogs of the tick.
//
// One copy of everything per running program (thread_local); one thread.

#include <cstddef>
#include <cstdint>

#include "platform/win16/windows.h"

namespace ovimon {

// One catalogue entry, 50 bytes in this order.
#pragma pack(push, 2)
struct CatalogueEntry {
    char title[32];       // blank-padded as in the Seeklog header, no terminator
    char file_name[12];   // blanks removed, zero-filled; no terminator at 12
    uint32_t identifier;  // the hexadecimal number at the start of the name
    int16_t source_flag;  // 1: listed in seeklog.dir (product CD), 0: hard disk
};
#pragma pack(pop)
static_assert(sizeof(CatalogueEntry) == 50);

inline constexpr int16_t kOnProductCd = 1;
inline constexpr int16_t kOnHardDisk = 0;
inline constexpr uint16_t kCatalogueRoom = 1000;

// The catalogue (seeklog_catalogue.cpp): allocated at its first build,
// kept for the program's life; at most capacity - 1 entries are held.
extern thread_local CatalogueEntry* catalogue;
extern thread_local uint16_t catalogue_capacity;
extern thread_local uint16_t catalogue_count;

void BuildCatalogue();
// `name` is read over at most 12 characters; a zero byte ends it.
void InsertCatalogueEntry(const char* title, const char* name, int16_t source_flag);
uint32_t ParseIdentifier(const char* name);
// True for a name from seeklog.dir that may become a path: a plain 8.3
// file name of DOS name characters, no drive, folder or device.
bool IsPlainFileName(const char* name);
// Frees the array (at the program's end).
void FreeCatalogue();

// The CD-ROM drive the Seeklog dialogs use, 0 = A: (seeklog_dialog.cpp).
extern thread_local int16_t current_drive;

// The Load dialog D_SEEKLOG (seeklog_dialog.cpp), given the main window
// and the first CD-ROM drive.
BOOL LOGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void OpenLoadDialog(HWND owner, int16_t drive);

// Loading the chosen entry (load_seeklog.cpp): 0 when nothing was started
// (the dialog stays), 1 when Ovipre was started or could not be.
int16_t LoadSeeklog(HWND dialog, int16_t index, UINT save);
// The text that asks for the entry's disc, into `text` (kPromptBytes).
inline constexpr size_t kPromptBytes = 400;
void BuildLoadPrompt(const CatalogueEntry& entry, char* text);
// The load limit for a drive: 9/10 of the acceleration file's slots.
int32_t LoadLimit(int16_t drive);

// The Create wizard (create_seeklog.cpp).
BOOL SAVEPROC1(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SAVEPROC2(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void CreateSeeklog(HWND owner);

// The menu commands Load Seeklog and Create Seeklog (seeklog_commands.cpp).
void RunLoadCommand(HWND window);
void RunCreateCommand(HWND window);

// The automatic Seeklogs (automatic_seeklogs.cpp), on every tick after
// the program watch.
void PollAutomaticSeeklogs();

// Sector 16 of `drive` and its disc signature: true when the read worked.
bool ReadDiscSignature(int16_t drive, uint32_t* signature);

}  // namespace ovimon
