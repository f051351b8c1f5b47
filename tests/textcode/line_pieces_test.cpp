/*
 * Checks t_line_pieces, which reads an open file in chunks and hands back pieces that are cut only
 * after complete line ends. read_pieces drains one reader into a vector and keeps the code of the
 * call that stopped it. The randomized test builds texts from line-end fragments and checks four
 * chunk sizes: the pieces must join back to the text, and with zero ends on, the text must stop
 * just after its first zero byte. The last test checks the codes for a line over the limit and for
 * a failed read.
 */
#include "support/temp_dir.h"
#include "textcode/line_pieces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using testsupport::temp_dir;

// Result of draining a reader: its pieces in order, and code 0 when the reader reached its last
// piece or the nonzero code that stopped it.
struct read_result {
    std::vector<std::string> pieces;
    int code = 0;
};

// zero_ends, limit and chunk go unchanged to the reader's constructor.
read_result read_pieces(const std::string& path, bool zero_ends, std::size_t limit,
                        std::size_t chunk) {
    read_result r;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros only work in functions
    // returning void.
    EXPECT_NE(f, nullptr);
    {
        // The inner block destroys the reader before the fclose below, so the reader never
        // outlives its file.
        t_line_pieces pieces(f, zero_ends, limit, chunk);
        for (;;) {
            const char* bytes = nullptr;
            std::size_t n = 0;
            bool last = false;
            r.code = pieces.next(bytes, n, last);
            if (r.code != 0) break;
            // Each piece is copied at once, so the strings stay valid after the reader is
            // destroyed.
            r.pieces.emplace_back(bytes, n);
            if (last) {
                // A call made after the last piece must still succeed and report the end again,
                // with zero bytes.
                EXPECT_EQ(pieces.next(bytes, n, last), 0);
                EXPECT_TRUE(last && n == 0) << "the end stays the end";
                break;
            }
        }
    }
    std::fclose(f);
    return r;
}

// Every chunk size gives the whole text back, in pieces that each end
// after a line end the next bytes cannot extend.
TEST(line_pieces, cut_only_after_whole_line_ends) {
    temp_dir d;
    // A fixed seed makes every round repeat exactly.
    std::mt19937 rng(1213);
    // The fragments give CR LF, lone CRs, CR runs, LF, a two-byte pair, a space and a zero byte,
    // so random joins put line ends on chunk edges.
    static constexpr std::string_view k_bits[] = {
        "ab", "\x88\x9F", "\r\n", "\n", "\r", "\r\r\n", "\r\r", " ", std::string_view("\0", 1)};
    // pick covers all nine fragments; a length of 0 gives an empty file.
    std::uniform_int_distribution<int> pick(0, 8), length(0, 60);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int k = length(rng); k > 0; --k)
            text += k_bits[pick(rng)];
        const std::string path = d.write("t", text);
        // Chunk 1 puts an edge between every pair of bytes, while 64 holds most texts whole.
        for (std::size_t chunk : {1, 3, 7, 64}) {
            // A 1 << 20 limit is far above the largest text here (60 fragments of at most 3
            // bytes), so the limit never applies.
            const read_result r = read_pieces(path, false, 1 << 20, chunk);
            ASSERT_EQ(r.code, 0);
            std::string joined;
            for (std::size_t p = 0; p < r.pieces.size(); ++p) {
                const std::string& piece = r.pieces[p];
                joined += piece;
                // The last piece may end anywhere, so it is only joined.
                if (p + 1 == r.pieces.size()) continue;
                ASSERT_FALSE(piece.empty()) << "only the last piece may be empty";
                const std::size_t next = joined.size();
                const bool after_lf = piece.back() == '\n';
                // A CR ends a piece only when the next byte is neither CR nor LF. In "a\rb" a cut
                // after "a\r" is allowed; in "a\r\r\n" the only cut is after the LF.
                const bool after_lone_cr = piece.back() == '\r' && next < text.size() &&
                                           text[next] != '\r' && text[next] != '\n';
                EXPECT_TRUE(after_lf || after_lone_cr) << "round " << round << " chunk " << chunk;
            }
            EXPECT_EQ(joined, text) << "round " << round << " chunk " << chunk;
            // With zero_ends_text the text ends at its first zero byte.
            const read_result z = read_pieces(path, true, 1 << 20, chunk);
            ASSERT_EQ(z.code, 0);
            std::string upto;
            for (const std::string& piece : z.pieces)
                upto += piece;
            const std::size_t zero = text.find('\0');
            // For "ab\0cd" the expected text is "ab\0": the zero byte itself is kept.
            EXPECT_EQ(upto, zero == std::string::npos ? text : text.substr(0, zero + 1))
                << "round " << round << " chunk " << chunk;
        }
    }
}

TEST(line_pieces, a_line_over_the_limit_and_a_read_error_are_reported) {
    temp_dir d;
    // Chunk 16 is smaller than either line, so both lines span chunks: 100 bytes against a limit
    // of 50 gives -2, and 41 bytes fits.
    EXPECT_EQ(read_pieces(d.write("long", std::string(100, 'x') + "\n"), false, 50, 16).code, -2);
    EXPECT_EQ(read_pieces(d.write("fits", std::string(40, 'x') + "\n"), false, 50, 16).code, 0);
    // A folder opens for reading here, but reading it fails.
    EXPECT_EQ(read_pieces(d.path(), false, 50, 16).code, -1);
}

} // namespace
