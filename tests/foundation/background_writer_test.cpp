#include "foundation/background_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testsupport::temp_dir;

class background_writer : public ::testing::TestWithParam<bool> {};

// On a thread of its own, or in the caller's thread (as when no thread can
// be had): the same bytes and failures either way.
TEST_P(background_writer, writes_buffers_in_order_and_reports_a_full_disk) {
    const bool threaded = GetParam();
    temp_dir d;
    const std::string path = d.file("out");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string expected;
    {
        t_background_writer writer(f, threaded);
        // Two buffers in turn, as a sink uses them: each is refilled only
        // after the wait that follows its hand-over.
        std::string buffers[2];
        for (int k = 0; k < 200; ++k) {
            std::string& b = buffers[k % 2];
            ASSERT_TRUE(writer.wait());
            b = "piece " + std::to_string(k) + "\n";
            expected += b;
            writer.give(b.data(), b.size());
        }
        EXPECT_TRUE(writer.wait());
    }
    std::fclose(f);
    EXPECT_EQ(temp_dir::read(path), expected);

    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "no /dev/full here";
    t_background_writer writer(full, threaded);
    std::string bytes(1 << 16, 'x');
    writer.give(bytes.data(), bytes.size());
    EXPECT_FALSE(writer.wait());
    writer.give(bytes.data(), bytes.size());
    EXPECT_FALSE(writer.wait()) << "a failure stays";
    std::fclose(full);
}

INSTANTIATE_TEST_SUITE_P(modes, background_writer, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? "threaded" : "in_the_caller"; });

} // namespace
