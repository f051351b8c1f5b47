// Random input for HTML to text. Every line is handed over in a block of its
// exact size, so that the address sanitizer reports any read beyond it.
#include "support/temp_dir.h"
#include "textengine/c_fileedit2_htmltxt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::temp_dir;

// Runs the handler the way the frame does, line by line, without a file in
// between: the output of all lines, or the first failing result.
struct direct_run {
    int result = 0;
    std::string out;
    std::int32_t count = 0;
};

direct_run feed(c_fileedit2_htmltxt& html, const std::vector<std::string>& lines,
                const std::string& out_path) {
    direct_run r;
    c_fileedit2 job;
    if ((r.result = html.prepare(job)) != 0) return r;
    if ((r.result = job.output().create(out_path.c_str())) != 0) return r;
    if ((r.result = html.start(job)) == 0) {
        for (std::size_t i = 0; i < lines.size() && r.result == 0; ++i) {
            const std::string& l = lines[i];
            auto block = std::make_unique<char[]>(l.size());
            std::memcpy(block.get(), l.data(), l.size());
            r.result = html.line(job, static_cast<std::int32_t>(i), block.get(),
                                 static_cast<std::int32_t>(l.size()));
        }
        int f = html.finish(job);
        if (r.result == 0) r.result = f;
    }
    job.output().close();
    html.release(job);
    r.count = job.count;
    r.out = temp_dir::read(out_path);
    return r;
}

std::size_t crlf_count(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        n += s[i] == '\r' && s[i + 1] == '\n';
    return n;
}

// Lines made of the pieces that matter to the parser, names from the table
// and random bytes (never a line end or a zero: the frame cuts lines there).
std::string random_line(std::mt19937& rng) {
    static const char* pieces[] = {
        "<",     ">",        "&",        "&#",         ";",       "<!--",  "-->",    "--",
        "\"",    "'",        "=",        " ",          "\t",      "href=", "HREF",   "src",
        "br",    "BR/",      "url",      "background", "content", "/",     "amp",    "lt",
        "notin", "thetasym", "copy",     "sube",       "0",       "65",    "999999", "8211",
        "65393", "x",        "\x82\xA0", "\x88\xEA"};
    std::uniform_int_distribution<int> length(0, 24), pick(0, std::size(pieces) + 3), byte(1, 255);
    std::string line;
    int n = length(rng);
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<std::size_t>(pick(rng));
        if (k < std::size(pieces)) {
            line += pieces[k];
        } else {
            int b = byte(rng);
            if (b != '\r' && b != '\n') line += static_cast<char>(b);
        }
    }
    // Lines often end in the middle of something: a lead byte, an '&'.
    if (pick(rng) % 5 == 0)
        line += static_cast<char>(std::uniform_int_distribution<int>(0x81, 0x9F)(rng));
    if (pick(rng) % 5 == 0) line += '&';
    return line;
}

TEST(html_fuzz, random_lines_stay_in_bounds_and_each_gives_a_line) {
    temp_dir tmp;
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        c_fileedit2_htmltxt html;
        std::string bits;
        for (int i = 0; i < c_fileedit2_htmltxt::k_option_count; ++i)
            bits += (rng() & 1) ? '1' : '0';
        ASSERT_EQ(html.options_from_bits(bits), 0);
        std::vector<std::string> lines(std::uniform_int_distribution<int>(1, 30)(rng));
        for (auto& l : lines)
            l = random_line(rng);
        direct_run r = feed(html, lines, tmp.file("out" + std::to_string(round)));
        ASSERT_EQ(r.result, 0) << bits;
        EXPECT_EQ(r.count, static_cast<std::int32_t>(lines.size()));
        // Lines hold no line ends, so every CR LF of the output is a line of
        // the input or a BR break.
        if (html.option_html && html.option_break_at_br)
            EXPECT_GE(crlf_count(r.out), lines.size()) << bits;
        else
            EXPECT_EQ(crlf_count(r.out), lines.size()) << bits;
        if (!html.option_html && html.option_sjis) {
            std::string same;
            for (auto& l : lines)
                same += l + "\r\n";
            EXPECT_EQ(r.out, same) << "Shift-JIS text that is not HTML passes unchanged";
        }
    }
}

// Tags and comments alone, against a plain reading of the rules one byte at
// a time: the handler takes runs of bytes in one piece and must give the
// same text.
std::string removed_tags(const std::vector<std::string>& lines) {
    std::string out;
    int state = 0;
    for (const std::string& l : lines) {
        const std::size_t n = l.size();
        for (std::size_t i = 0; i < n;) {
            char c = l[i];
            if (state == 0 && c == '<') {
                state = 1;
                if (i + 3 < n && l.compare(i + 1, 3, "!--") == 0) {
                    state = 2;
                    i += 3;
                }
            } else if (c == '>' && (state == 1 ||
                                    (state == 2 && i >= 2 && l[i - 1] == '-' && l[i - 2] == '-'))) {
                state = 0;
            } else if (state == 0) {
                out += c;
            }
            ++i;
        }
        out += "\r\n";
    }
    return out;
}

TEST(html_fuzz, tags_and_comments_match_a_byte_by_byte_reading) {
    temp_dir tmp;
    std::mt19937 rng(7);
    const char alphabet[] = "<>!-- ab";
    c_fileedit2_htmltxt html;
    // Shift-JIS HTML, text kept, no attribute picked, no BR break.
    ASSERT_EQ(html.options_from_bits("1100010000000"), 0);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines(std::uniform_int_distribution<int>(1, 8)(rng));
        for (auto& l : lines) {
            int n = std::uniform_int_distribution<int>(0, 30)(rng);
            for (int i = 0; i < n; ++i)
                l += alphabet[rng() % (sizeof alphabet - 1)];
        }
        direct_run r = feed(html, lines, tmp.file("tags" + std::to_string(round)));
        ASSERT_EQ(r.result, 0);
        ASSERT_EQ(r.out, removed_tags(lines)) << lines[0];
    }
}

TEST(html_fuzz, table_lookups_stay_in_bounds) {
    std::mt19937 rng(99);
    const char* starts[] = {"&#", "&#0", "&", "&n", "&no", "&not", "&a", "&sup", "&#6539"};
    for (int round = 0; round < 20000; ++round) {
        std::string text = starts[rng() % std::size(starts)];
        int extra = static_cast<int>(rng() % 12);
        for (int i = 0; i < extra; ++i) {
            int k = static_cast<int>(rng() % 4);
            text += k == 0   ? static_cast<char>('0' + rng() % 10)
                    : k == 1 ? static_cast<char>('a' + rng() % 26)
                    : k == 2 ? ';'
                             : static_cast<char>(1 + rng() % 255);
        }
        const auto n = static_cast<std::int32_t>(text.size());
        auto block = std::make_unique<char[]>(text.size());
        std::memcpy(block.get(), text.data(), text.size());
        const char* form = nullptr;
        std::int32_t length = 0, used = 0;
        int mask = static_cast<int>(rng() % 16);
        int r = reference_to_form(mask, block.get(), n, &form, &length, &used);
        if (r == 0) {
            ASSERT_GE(used, 2) << text;
            ASSERT_LE(used, n) << text;
            ASSERT_GE(length, 1);
            ASSERT_LE(length, 4);
            ASSERT_NE(form, nullptr);
        } else {
            ASSERT_TRUE(r == 4 || r == 5 || r == 101 || r == 102 || r == 201 || r == 203 ||
                        r == 204)
                << r << " " << text;
        }
    }
    for (int mask = 0; mask < 16; ++mask)
        for (int b = 0; b < 256; ++b)
            for (std::int32_t room = 0; room <= 4; ++room) {
                auto out = std::make_unique<char[]>(static_cast<std::size_t>(room));
                std::int32_t length = -1;
                int r = char_to_form(mask, static_cast<unsigned char>(b), out.get(), room, &length);
                ASSERT_TRUE(r == 0 || r == 2 || r == 3 || r == 4);
                if (r == 0) {
                    ASSERT_TRUE(length >= 1 && length <= room);
                }
            }
}

} // namespace
