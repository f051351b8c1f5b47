/*
 * Checks the English-text shaper byte for byte. Run through a c_fileedit2 job, it breaks lines
 * after sentence ends and after chosen marks, joins input lines with spaces, and sets quotations
 * and "---." rules apart, ending output lines with CR LF. Most tests build a fresh job through
 * shape(), which hands the text to the shaper's run and reads the output file back. Other tests
 * cover the mark options, how prepare and release switch a job into the shaper's kind and back,
 * that no state carries from one run to the next, refusal of empty text, very long inputs and
 * random text.
 */
#include "support/temp_dir.h"
#include "textengine/c_fileedit2.h"
#include "textengine/c_fileedit2_eibun.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

namespace {

using testsupport::temp_dir;

// Result of one shaping run. count starts at -1 so that a run which never sets it stays visible in
// the assertions.
struct shaping_run {
    int result = 0;
    std::string text;
    std::int32_t count = -1;
};

// Each call gets its own job but may share the caller's folder. The output is removed after
// reading, so repeated calls in one temp_dir do not pile up files. -100 marks a temp folder the
// job refused, apart from any result run can give.
shaping_run shape(const temp_dir& tmp, c_fileedit2_eibun& shaper, const std::string& in) {
    c_fileedit2 job;
    shaping_run run;
    if (job.set_temp_folder(tmp.path()) != 0) {
        run.result = -100;
        return run;
    }
    std::string out;
    run.result = shaper.run(job, in.data(), static_cast<std::int32_t>(in.size()), &out, &run.count);
    if (run.result == 0) {
        run.text = temp_dir::read(out);
        std::filesystem::remove(out);
    }
    return run;
}

struct shaping_case {
    const char* label;
    const char* marks; // characters that end a line besides . ! ?
    std::string in;
    std::string out;
    // lines is the expected count, which the cases show to be the number of input lines.
    // "One.\n\nTwo." gives 3, and "A\n\n" gives 2 because a final line end starts no further line.
    std::int32_t lines;
};

// Expected outputs byte for byte; every output line ends with CR LF.
const shaping_case k_cases[] = {
    // Sentences and the words before a period.
    {"space_after_period_stays_on_its_line", "", "This is a test. It works.",
     "This is a test. \r\nIt works.  \r\n", 1},
    {"abbreviation_ends_no_sentence", "", "Mr. Smith came.", "Mr. Smith came.  \r\n", 1},
    {"abbreviations_in_any_case", "", "dr. SIR. jR. mrs. Ms. MISS. am. pM. Mr. end",
     "dr. SIR. jR. mrs. Ms. MISS. am. pM. Mr. end  \r\n", 1},
    {"initial_and_decimal_point", "", "J. Smith paid 3.5 dollars.",
     "J. Smith paid 3.5 dollars.  \r\n", 1},
    {"longer_word_than_an_abbreviation", "", "Missy. Mrsx. Ok", "Missy. \r\nMrsx. \r\nOk  \r\n", 1},
    {"digit_before_period", "", "Call 911. Now", "Call 911. Now  \r\n", 1},
    {"period_at_text_start", "", ". x", ". \r\nx  \r\n", 1},
    {"repeated_period_stays_together", "", "Wait.. Go", "Wait.. \r\nGo  \r\n", 1},
    {"exclamation_and_question", "", "Really? Yes! Ok", "Really? \r\nYes! \r\nOk  \r\n", 1},
    {"tab_after_period_stays", "", "Ab.\tCd", "Ab.\t\r\nCd  \r\n", 1},
    {"single_letter_word_is_an_initial", "", "Plan B. Go", "Plan B. Go  \r\n", 1},
    // A half-width katakana is no letter: it is no initial.
    {"single_kana_is_no_initial", "", "\xB1. x", "\xB1. \r\nx  \r\n", 1},

    // Input lines and paragraphs.
    {"lines_join_with_two_spaces", "", "The cat\nsat.", "The cat  sat.  \r\n", 2},
    {"break_falls_due_on_next_line", "", "Stop.\nGo on", "Stop.  \r\nGo on  \r\n", 2},
    {"paragraph_after_sentence", "", "One.\n\nTwo.", "One.    \r\n\r\nTwo.  \r\n", 3},
    {"paragraph_without_sentence_end", "", "One\n\nTwo", "One    \r\nTwo  \r\n", 3},
    {"all_line_ends", "", "Ab.\rCd.\r\nEf\n", "Ab.  \r\nCd.  \r\nEf  \r\n", 3},
    {"text_ends_after_sentence_end", "", "Done. ", "Done.   \r\n", 1},
    {"text_ends_with_empty_line", "", "A\n\n", "A    \r\n", 2},

    // Quotations.
    {"quotation_on_its_own_line", "", "He said, \"Stop now,\" then left.",
     "He said, \r\n\"Stop now,\"\r\n then left.  \r\n", 1},
    {"break_inside_quotation_gets_tab", "", "She said \"Stop. Go now\" and left.",
     "She said \r\n\"Stop. \r\n\tGo now\"\r\n and left.  \r\n", 1},
    {"mark_inside_quotation_gets_tab", ",", "x \"a, b\" y", "x \r\n\"a, \r\n\tb\"\r\n y  \r\n", 1},
    {"quote_after_digit_stays_inline", "", "It is 5\" long.", "It is 5\" long.  \r\n", 1},
    {"closing_quote_after_digit", "", "x \"Take 5\" y", "x \r\n\"Take 5\"\r\n y  \r\n", 1},
    {"break_after_quoted_sentence", "", "x \"Stop.\" Then", "x \r\n\"Stop.\"\r\n \r\nThen  \r\n",
     1},
    {"sentence_then_quotation", "", "Go. \"Now", "Go. \r\n\r\n\"Now  \r\n", 1},
    {"empty_quotation_keeps_both_quotes", "", "a \"\" b", "a \r\n\"\"\r\n b  \r\n", 1},
    {"quotation_across_lines", "", "say \"Hi\nthere\" now", "say \r\n\"Hi  there\"\r\n now  \r\n",
     2},
    {"text_ends_after_opening_quote", "", "He said \"", "He said   \r\n\"\r\n", 1},
    {"text_ends_inside_quotation", "", "x \"Go on", "x \r\n\"Go on  \r\n", 1},

    // "---."
    {"rule_on_its_own_line", "", "Text---.More", "Text\r\n---.\r\nMore  \r\n", 1},
    {"rule_after_word_with_hyphen", "", "well----.next", "well----.\r\nnext  \r\n", 1},
    {"rule_after_hyphen_and_space", "", "ab- ---.c", "ab- \r\n---.\r\nc  \r\n", 1},
    {"rule_as_input_line", "", "a\n---.\nb", "a  \r\n---.\r\n  b  \r\n", 3},
    {"rule_after_sentence_end", "", "End. ---.x", "End. \r\n\r\n---.\r\nx  \r\n", 1},
    {"rule_ends_quotation", "", "a \"b ---. c\" d", "a \r\n\"b \r\n---.\r\n c\r\n\" d  \r\n", 1},
    {"rule_needs_four_bytes", "", "a---\nb ---", "a---  b ---  \r\n", 2},

    // Marks that end a line only when chosen.
    {"marks_off_by_default", "", "a;b:c,d)e]f}g", "a;b:c,d)e]f}g  \r\n", 1},
    {"all_marks_on", ";:,)]}", "a;b:c,d)e]f}g", "a;\r\nb:\r\nc,\r\nd)\r\ne]\r\nf}\r\ng  \r\n", 1},
    {"comma_then_space_and_word", ",", "Yes, we can.", "Yes, \r\nwe can.  \r\n", 1},

    // Shift-JIS: 0x83 0x5D is ゾ, whose trail byte equals "]".
    {"trail_byte_is_no_bracket", "]", "\x83\x5D\x83\x5D] x", "\x83\x5D\x83\x5D] \r\nx  \r\n", 1},
    {"double_byte_quote_is_text", "", "\x81\x67\x88\x9F\x81\x68. \x88\x9F",
     "\x81\x67\x88\x9F\x81\x68. \r\n\x88\x9F  \r\n", 1},
    {"lone_lead_byte_at_line_end", "", "a\x83\nb", "a\x83  b  \r\n", 2},
};

// The cases show the rules in use: a break after a sentence end keeps its space or TAB at the end
// of the line, and most outputs end with two spaces before the final CR LF. Abbreviations,
// one-letter initials and a digit before the period end no sentence.
class shaping : public ::testing::TestWithParam<shaping_case> {};

TEST_P(shaping, gives_exact_output) {
    const auto& c = GetParam();
    temp_dir tmp;
    c_fileedit2_eibun shaper;
    // The marks must be set before shaping, because set_break_marks fills the options the run
    // uses. A known set, including the empty one, returns 0.
    ASSERT_EQ(shaper.set_break_marks(c.marks), 0);
    shaping_run run = shape(tmp, shaper, c.in);
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.text, c.out);
    EXPECT_EQ(run.count, c.lines);
    EXPECT_FALSE(shaper.failed());
}

INSTANTIATE_TEST_SUITE_P(cases, shaping, ::testing::ValuesIn(k_cases),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(shaping_marks, each_option_breaks_after_its_own_mark_only) {
    const std::string in = "a;b:c,d)e]f}g";
    temp_dir tmp;
    // Each mark appears exactly once in the input. Setting it alone must therefore add one CR LF
    // right after it, while the end of the text adds the usual two spaces and CR LF.
    for (char mark : c_fileedit2_eibun::k_break_marks) {
        c_fileedit2_eibun shaper;
        ASSERT_EQ(shaper.set_break_marks(std::string(1, mark)), 0);
        std::string expected = in;
        expected.insert(expected.find(mark) + 1, "\r\n");
        EXPECT_EQ(shape(tmp, shaper, in).text, expected + "  \r\n") << mark;
    }
}

TEST(shaping_marks, option_bytes_follow_the_mark_order) {
    c_fileedit2_eibun shaper;
    // Option bytes are indexed by each mark's place in k_break_marks, not by the order in the
    // string. "})," sets indexes 2, 3 and 5 whatever order it lists them in.
    ASSERT_EQ(shaper.set_break_marks("}),"), 0);
    EXPECT_EQ(shaper.options, (std::array<std::uint8_t, 6>{0, 0, 1, 1, 0, 1}));
    // An unknown character is refused and changes nothing.
    EXPECT_EQ(shaper.set_break_marks(";x"), -1);
    EXPECT_EQ(shaper.options, (std::array<std::uint8_t, 6>{0, 0, 1, 1, 0, 1}));
    // An empty string clears all six options back to zero.
    ASSERT_EQ(shaper.set_break_marks(""), 0);
    EXPECT_EQ(shaper.options, (std::array<std::uint8_t, 6>{}));
}

TEST(shaping_setup, prepare_switches_the_job_and_release_restores_it) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    // The job starts in the opposite state of what prepare sets, so the test sees both the switch
    // and the restore. prepare installs the shaper as the kind handler and turns conversion and
    // Shift-JIS awareness off.
    job.convert = true;
    job.set_sjis_aware(true);
    c_fileedit2_eibun shaper;
    ASSERT_EQ(shaper.prepare(job), 0);
    EXPECT_FALSE(job.convert);
    EXPECT_FALSE(job.sjis_aware());
    EXPECT_EQ(job.kind_handler, &shaper);

    // A job run through run_on_file between the two.
    const std::string in = tmp.write("in.txt", "Ab. C\r\n");
    std::string out;
    std::int32_t count = 0;
    // With the handler installed, the plain file entry point runs the shaper. The sentence end
    // breaks after "Ab. ", the last line gets two spaces, and count 1 is the single input line.
    ASSERT_EQ(job.run_on_file(k_job_eibun, in.c_str(), nullptr, &out, &count), 0);
    EXPECT_EQ(temp_dir::read(out), "Ab. \r\nC  \r\n");
    EXPECT_EQ(count, 1);

    // release restores the settings the job had before prepare and detaches the handler.
    shaper.release(job);
    EXPECT_TRUE(job.convert);
    EXPECT_TRUE(job.sjis_aware());
    EXPECT_EQ(job.kind_handler, nullptr);
    // Without its handler the kind is refused.
    EXPECT_EQ(job.run_on_file(k_job_eibun, in.c_str(), nullptr, &out, &count), -1);
}

TEST(shaping_setup, every_run_starts_from_a_clear_state) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_fileedit2_eibun shaper;
    ASSERT_EQ(shaper.prepare(job), 0);
    std::string out;
    std::int32_t count = 0;
    // Leaves a break pending inside an open quotation.
    const std::string first = "Stop. \"Go on. ";
    ASSERT_EQ(job.run_on_text(k_job_eibun, first.data(), static_cast<std::int32_t>(first.size()),
                              nullptr, &out, &count),
              0);
    // If the pending break or the open quotation carried over, x would come after a line end or a
    // TAB. The second run's output must hold only x and the end of the text.
    const std::string second = "x";
    ASSERT_EQ(job.run_on_text(k_job_eibun, second.data(), static_cast<std::int32_t>(second.size()),
                              nullptr, &out, &count),
              0);
    EXPECT_EQ(temp_dir::read(out), "x  \r\n");
    shaper.release(job);
}

TEST(shaping_setup, empty_text_is_refused_and_the_job_left_as_it_was) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_fileedit2_eibun shaper;
    std::string out;
    std::int32_t count = 0;
    // Zero length is refused before the job changes: no handler stays installed and no temporary
    // file is written.
    EXPECT_EQ(shaper.run(job, "", 0, &out, &count), -1);
    EXPECT_EQ(job.kind_handler, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST(shaping_long, a_line_of_a_million_bytes_without_a_break) {
    temp_dir tmp;
    std::string in;
    // Six pieces in seven are "word, ]x " of 9 bytes and one in seven is 7 bytes, about 1.05
    // million bytes in all. With no marks set and the quote after a digit kept inline, nothing
    // breaks. The output is therefore the input plus the final two spaces and CR LF.
    for (int i = 0; i < 120000; ++i)
        in += i % 7 ? "word, ]x " : "\x83\x5D(5\") ";
    c_fileedit2_eibun shaper;
    shaping_run run = shape(tmp, shaper, in);
    ASSERT_EQ(run.result, 0);
    // EXPECT_TRUE on the comparison keeps a failure from printing two megabyte strings.
    EXPECT_TRUE(run.text == in + "  \r\n");
}

TEST(shaping_long, many_sentences_on_one_line) {
    temp_dir tmp;
    constexpr int n = 200000;
    std::string in, expected = "Ab. ";
    for (int i = 0; i < n; ++i)
        in += "Ab. ";
    // As in the cases above, "Ab." ends a sentence. Each "Ab. " after the first therefore starts
    // its own output line, and the space stays before each CR LF.
    for (int i = 1; i < n; ++i)
        expected += "\r\nAb. ";
    c_fileedit2_eibun shaper;
    shaping_run run = shape(tmp, shaper, in);
    ASSERT_EQ(run.result, 0);
    EXPECT_TRUE(run.text == expected + "  \r\n");
}

TEST(shaping_long, a_quotation_over_many_lines) {
    temp_dir tmp;
    // An opening quote at the very start of the text still gets a break before it, so the output
    // opens with an empty line.
    std::string in = "\"", expected = "\r\n\"";
    // No sentence ends before each "Go", so it follows "Now" on the same
    // output line; breaks inside the quotation start with a TAB.
    for (int i = 0; i < 5000; ++i) {
        in += "Go. Now\n";
        expected += "Go. \r\n\tNow  ";
    }
    in += "end\"";
    // The closing quote ends its line; the input line end still adds two
    // spaces.
    expected += "end\"\r\n  \r\n";
    c_fileedit2_eibun shaper;
    shaping_run run = shape(tmp, shaper, in);
    ASSERT_EQ(run.result, 0);
    EXPECT_TRUE(run.text == expected);
    // 5001 counts the 5000 input lines ended by LF plus the last line holding end".
    EXPECT_EQ(run.count, 5001);
}

// Random text: the run succeeds, no byte of the text is lost or invented
// (only line ends, TABs and spaces are added), every CR is followed by LF
// and the output ends with CR LF.
TEST(shaping_random, keeps_every_byte_and_ends_every_line) {
    temp_dir tmp;
    std::mt19937 rng(20240611);
    // Quotes, periods, dashes and the marks appear often so that sentence ends, quotations and
    // rules come up often. The other quarter of the bytes take any value from 1 to 255, never NUL.
    const std::string alphabet = "\"\".....---!?;:,)]}09 \t\r\nAaMmrsDJPiw\x83\x5D\xB1\xDE\x81";
    for (int round = 0; round < 300; ++round) {
        const int length = 1 + static_cast<int>(rng() % 3000);
        std::string in;
        for (int i = 0; i < length; ++i) {
            char b =
                rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(1 + rng() % 255);
            in += b;
        }
        c_fileedit2_eibun shaper;
        // Options are drawn at random, so each round tries a different set of break marks.
        for (std::size_t i = 0; i < shaper.options.size(); ++i)
            shaper.options[i] = static_cast<std::uint8_t>(rng() % 2);
        shaping_run run = shape(tmp, shaper, in);
        ASSERT_EQ(run.result, 0) << round;

        // Counts every input byte up and every output byte down. A nonzero count for any byte
        // other than CR, LF, TAB or space means text was dropped or invented.
        std::array<long, 256> seen{};
        for (unsigned char b : in)
            ++seen[b];
        for (unsigned char b : run.text)
            --seen[b];
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n' && b != '\t' && b != ' ') {
                ASSERT_EQ(seen[static_cast<std::size_t>(b)], 0)
                    << "round " << round << " byte " << b;
            }
        }
        ASSERT_GE(run.text.size(), 2u);
        EXPECT_EQ(run.text.substr(run.text.size() - 2), "\r\n") << round;
        // Every CR must be followed by LF and every LF preceded by CR. Lone CRs and LFs of the
        // input therefore must come out only as CR LF pairs.
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            if (run.text[i] == '\r') {
                ASSERT_EQ(run.text[i + 1], '\n') << round;
            }
            if (run.text[i] == '\n') {
                ASSERT_GT(i, 0u) << round;
                ASSERT_EQ(run.text[i - 1], '\r') << round;
            }
        }
    }
}

} // namespace
