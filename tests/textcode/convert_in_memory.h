// Converting a text in memory, for the conversion tests: the result, with a
// test failure when the conversion reports one.
#pragma once

#include "textcode/code_kinds.h"
#include "textcode/convert.h"

#include <gtest/gtest.h>

#include <string>

inline std::string convert_in_memory(const std::string& in, int from, int to,
                                     int line_end = k_eol_keep) {
    // At most 5 bytes out per byte in (a JIS shift and a kana).
    std::string block(in.size() * 5 + 64, '\0');
    t_text_sink sink(block.data(), static_cast<std::int32_t>(block.size()));
    EXPECT_EQ(
        convert_codes(in.data(), static_cast<std::int32_t>(in.size()), from, to, line_end, sink),
        0);
    block.resize(static_cast<std::size_t>(sink.written()));
    return block;
}
