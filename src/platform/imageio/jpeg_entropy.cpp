// SPDX-License-Identifier: MIT
// The raw libjpeg calls behind jpegCodedDataRunsToEnd: a source over bytes in memory that
// notes where the decoder stood when it asked for more than they hold, and an error manager that
// counts warnings and turns errors into a jump back. Between the jump's setting and any jump,
// only plain structures live, so no destructor is skipped.

#include "platform/imageio/jpeg_entropy.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace gm::platform::imageio {
namespace {

const JOCTET kSuppliedEndMarker[] = {0xFF, JPEG_EOI};
const JOCTET kSuppliedZero[] = {0x00};
// An arithmetic coder's writer drops the zero bytes its data would end with: the decoder reads
// zeros in their place. A whole scan's data leaves a few of them out, seldom more than two dozen;
// data cut short leaves out what the rest of the picture needed, as a rule many more.
constexpr long kMaxDroppedZeros = 32;

struct NotingSource {
    jpeg_source_mgr manager;
    bool ranOut;
    // The iMCU row the decoder was in (the rows it had completed) when the bytes ran out.
    JDIMENSION rowWhenRanOut;
    // The zero bytes an arithmetic decoder read past the end before its scan was done.
    long zerosRead;
};

// Whether an arithmetic decoder reading past the bytes is still inside its scan's rows, where
// the zero bytes a writer dropped belong.
bool insideArithmeticScan(j_decompress_ptr info) {
    return info->arith_code && info->input_iMCU_row < info->total_iMCU_rows;
}

struct CountingErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int warnings;
};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

// Asked only once the bytes are used up: supplies the zero bytes an arithmetic scan's writer may
// have dropped, one at a time and a few more than any whole scan lacks, then an end marker, as
// often as asked.
boolean supplyEndMarker(j_decompress_ptr info) {
    auto* source = reinterpret_cast<NotingSource*>(info->src);
    if (!source->ranOut) {
        source->ranOut = true;
        source->rowWhenRanOut = info->input_iMCU_row;
    }
    if (insideArithmeticScan(info) && source->zerosRead <= kMaxDroppedZeros) {
        ++source->zerosRead;
        source->manager.next_input_byte = kSuppliedZero;
        source->manager.bytes_in_buffer = sizeof kSuppliedZero;
        return TRUE;
    }
    source->manager.next_input_byte = kSuppliedEndMarker;
    source->manager.bytes_in_buffer = sizeof kSuppliedEndMarker;
    return TRUE;
}

void skipBytes(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        supplyEndMarker(info);
    }
    if (count <= 0) return;
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void countMessage(j_common_ptr info, int level) {
    if (level < 0) ++reinterpret_cast<CountingErrors*>(info->err)->warnings;
}

void silence(j_common_ptr) {}

[[noreturn]] void jumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<CountingErrors*>(info->err)->jump, 1);
}

// Decodes every row at an eighth of the size, the least work that still runs the entropy
// decoder over every scan; false when libjpeg fails.
bool decodeEveryRow(jpeg_decompress_struct& info, CountingErrors& errors, NotingSource& source) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&info);
    info.src = &source.manager;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    const JDIMENSION rowSize = info.output_width * static_cast<JDIMENSION>(info.output_components);
    JSAMPARRAY row =
        info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, rowSize, 1);
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool jpegCodedDataRunsToEnd(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct info{};
    CountingErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.emit_message = countMessage;
    errors.manager.output_message = silence;
    errors.manager.error_exit = jumpBack;
    NotingSource source{};
    source.manager.init_source = startSource;
    source.manager.fill_input_buffer = supplyEndMarker;
    source.manager.skip_input_data = skipBytes;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = endSource;
    source.manager.next_input_byte = bytes.data();
    source.manager.bytes_in_buffer = bytes.size();
    // Destroying a decompressor that was never created does nothing.
    const bool decoded = decodeEveryRow(info, errors, source);
    const bool arithmetic = info.arith_code;
    const JDIMENSION rows = info.total_iMCU_rows;
    jpeg_destroy_decompress(&info);
    if (!decoded || errors.warnings > 0) return false;
    if (!arithmetic || !source.ranOut) return true;
    // Running out in the last row of blocks cannot be told from an end's dropped zeros either.
    return source.rowWhenRanOut + 1 >= rows || source.zerosRead <= kMaxDroppedZeros;
}

}  // namespace gm::platform::imageio
