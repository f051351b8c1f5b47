/*
 * t_read_ahead hands a stdio stream to its caller in consecutive chunks, reading either on a
 * worker thread or in the caller's thread. The same tests run in both modes. Here next returns
 * true with bytes for each chunk, true with a length of zero at the end, and false on a read
 * error. The tests also check that dropping the reader partway through the stream returns cleanly.
 */
#include "foundation/read_ahead.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testsupport::temp_dir;

// Collects every chunk until the zero-length end and counts the chunks, then asks once more to
// check that the end is reported again rather than as an error.
std::string read_all(std::FILE* f, std::size_t chunk, int& chunks, bool threaded) {
    t_read_ahead reader(f, chunk, threaded);
    std::string got;
    chunks = 0;
    const char* bytes = nullptr;
    std::size_t n = 0;
    // The loop also stops on false, in which case the collected text comes back short and the
    // comparison fails.
    while (reader.next(bytes, n) && n > 0) {
        got.append(bytes, n);
        ++chunks;
    }
    EXPECT_TRUE(reader.next(bytes, n)) << "the end stays the end";
    EXPECT_EQ(n, 0u);
    return got;
}

class read_ahead : public ::testing::TestWithParam<bool> {};

// Read ahead on a thread, or in the caller's thread (as when no thread can
// be had): the same chunks either way.
TEST_P(read_ahead, gives_the_stream_in_order_in_chunks) {
    const bool threaded = GetParam();
    temp_dir d;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + "\n";
    for (std::size_t chunk :
         {std::size_t(1), std::size_t(7), std::size_t(4096), text.size(), text.size() * 2}) {
        SCOPED_TRACE(chunk);
        std::FILE* f = std::fopen(d.write("t", text).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int chunks = 0;
        EXPECT_EQ(read_all(f, chunk, chunks, threaded), text);
        // The chunk count is the size divided by the chunk size, rounded up. The text of 0 to 4999
        // is 23890 bytes, which at 4096 bytes per chunk gives 6 chunks; the two whole-text chunk
        // sizes each give 1.
        EXPECT_EQ(static_cast<std::size_t>(chunks), (text.size() + chunk - 1) / chunk);
        std::fclose(f);
    }
    std::FILE* empty = std::fopen(d.write("e", "").c_str(), "rb");
    int chunks = 0;
    EXPECT_EQ(read_all(empty, 16, chunks, threaded), "");
    EXPECT_EQ(chunks, 0);
    std::fclose(empty);
}

TEST_P(read_ahead, a_read_error_is_reported_not_taken_for_the_end) {
    temp_dir d;
    // A folder opens for reading here, but reading it fails.
    std::FILE* folder = std::fopen(d.path().c_str(), "rb");
    ASSERT_NE(folder, nullptr);
    t_read_ahead reader(folder, 64, GetParam());
    const char* bytes = nullptr;
    std::size_t n = 0;
    // On Linux, reading a folder stream fails, and next has to report that as false rather than as
    // an end.
    EXPECT_FALSE(reader.next(bytes, n));
    std::fclose(folder);
}

TEST_P(read_ahead, stops_cleanly_when_left_early) {
    temp_dir d;
    std::FILE* f = std::fopen(d.write("t", std::string(1 << 16, 'x')).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    {
        // Destroying the reader after a single 16-byte chunk of 64 KiB must stop any worker before
        // the stream is closed below.
        t_read_ahead reader(f, 16, GetParam());
        const char* bytes = nullptr;
        std::size_t n = 0;
        ASSERT_TRUE(reader.next(bytes, n));
        EXPECT_EQ(std::string(bytes, n), std::string(16, 'x'));
    } // the reader thread must end although the stream is not read through
    std::fclose(f);
}

// The bool parameter chooses between threaded and in-caller reading, and the test names say which.
INSTANTIATE_TEST_SUITE_P(modes, read_ahead, ::testing::Values(true, false),
                         [](const auto& i) { return i.param ? "threaded" : "in_the_caller"; });

} // namespace
