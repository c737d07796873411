#pragma once
// The state a run shares between its parts: set-up and clean-up, the
// verification step, the progress drawing and the result record.

#include <cstdint>

#include "platform/api/crt_stdio.h"
#include "platform/win16/types.h"

namespace certify {

inline constexpr int32_t kBlocksPerRun = 3100;
inline constexpr int16_t kBlockBytes = 2048;
inline constexpr int16_t kStretchBlocks = 30;
inline constexpr uint16_t kBufferBytes = kStretchBlocks * 2048;  // 61,440
inline constexpr int16_t kFirstBlocks = 1024;
inline constexpr int32_t kScratchThreshold = 6291456;
inline constexpr int32_t kRewindMargin = 30;
inline constexpr int16_t kScratchNames = 999;
inline constexpr char kClassName[] = "CertifyClass";

// From the program that runs the certification.
extern thread_local HINSTANCE host_instance;
extern thread_local HWND host_window;
extern thread_local HBRUSH host_background;
extern thread_local int16_t* host_monitored_drive;

extern thread_local crt::FILE* data_file;
extern thread_local crt::FILE* scratch_file;
extern thread_local char scratch_name[16];
extern thread_local uint8_t* block_buffer;
extern thread_local int32_t blocks_read;
extern thread_local int32_t blocks_written;
extern thread_local int32_t rewind_limit;
extern thread_local int32_t last_percentage;
extern thread_local HWND certify_window;
extern thread_local HBRUSH bar_brush;
extern thread_local RECT bar_rect;
extern thread_local RECT text_rect;

enum class StepResult { go_on, done, failed };

// Free space of a drive (0 = A:) in bytes, -1 on error (run.cpp).
int32_t DriveFreeSpace(int16_t drive);

// One stretch read, checked and copied (verify.cpp). The diagnosis of a
// data error, for the message dialog.
StepResult VerificationStep();
// "Data error: ..." for file block `sector` whose 512 words are `words`.
void FormDiagnosis(char* out, int32_t sector, const uint8_t* words);

// The progress bar and its percentage (progress.cpp).
void DrawProgress(int32_t percentage);

// The scrambled CDStatus record (record.cpp).
void WriteResultRecord();

}  // namespace certify
