// One verification step: a stretch of blocks read from the data file,
// each block's first word checked against the pattern (block b holds the
// words b * 512 + 0 to b * 512 + 511), then copied to the scratch file.

#include "certify/certify_state.h"
#include "dialogs/message_dialog.h"
#include "platform/api/crt_stdlib.h"
#include "platform/win16/windows.h"

namespace certify {

namespace {

constexpr int16_t kWordsPerBlock = 512;

uint32_t WordAt(const uint8_t* bytes, int16_t index) {
    const uint8_t* p = bytes + index * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Kept until the message dialog has taken it.
thread_local char diagnosis[80];

}  // namespace

void FormDiagnosis(char* out, int32_t sector, const uint8_t* words) {
    const uint32_t first = WordAt(words, 0);
    bool consecutive = true;
    for (int16_t j = 1; j < kWordsPerBlock; ++j) {
        if (WordAt(words, j) != first + static_cast<uint32_t>(j)) {
            consecutive = false;
            break;
        }
    }
    if (consecutive) {
        wsprintf(out, "Data error: sector %ld read as %ld", sector,
                 static_cast<int32_t>(first / kWordsPerBlock));
    } else {
        wsprintf(out, "Data error: sector %ld bad data", sector);
    }
}

StepResult VerificationStep() {
    if (blocks_read >= kBlocksPerRun) {
        return StepResult::done;
    }
    const int32_t first = crt::rand() % kFirstBlocks;
    const int32_t count = crt::rand() % kStretchBlocks + 1;

    crt::fseek(data_file, first * kBlockBytes, SEEK_SET);
    const auto n = static_cast<int32_t>(
        crt::fread(block_buffer, kBlockBytes, static_cast<size_t>(count), data_file));
    blocks_read += n;
    if (n != count) {
        return StepResult::failed;
    }

    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* block = block_buffer + k * kBlockBytes;
        if (WordAt(block, 0) != static_cast<uint32_t>((first + k) * kWordsPerBlock)) {
            // The box says which sector was bad and what came instead.
            FormDiagnosis(diagnosis, first + k, block);
            dialogs::pending_text = diagnosis;
            dialogs::ShowMessageDialog("M_217", 252);
            return StepResult::failed;
        }
    }

    crt::fwrite(block_buffer, kBlockBytes, static_cast<size_t>(n), scratch_file);
    blocks_written += n;
    if (blocks_written >= rewind_limit) {
        crt::fseek(scratch_file, 0, SEEK_SET);
        blocks_written = 0;
    }

    const int32_t percentage = blocks_read * 100 / kBlocksPerRun;
    if (percentage != last_percentage) {
        last_percentage = percentage;
        DrawProgress(percentage);
    }
    return StepResult::go_on;
}

}  // namespace certify
