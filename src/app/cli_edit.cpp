// vantrel2-cli edit OPERATION [options] [INPUT] [-o OUTPUT]
#include "app/cli_common.h"
#include "app/cli_progress.h"

#include "foundation/file_utils.h"
#include "grep/c_fkwdlist.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "textengine/c_fileedit2.h"
#include "textengine/c_fileedit2_eibun.h"
#include "textengine/c_fileedit2_htmltxt.h"
#include "textengine/c_find.h"
#include "textengine/list_rows.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

// Written to stderr after the message of every usage error.
constexpr const char* k_usage =
    "usage: vantrel2-cli edit OPERATION [options] [INPUT] [-o OUTPUT]\n";
// Written to stdout for --help or -h, as the first argument or among the options before "--".
constexpr const char* k_help =
    "usage: vantrel2-cli edit OPERATION [options] [INPUT] [-o OUTPUT]\n"
    "\n"
    "Runs one text operation over the whole of INPUT (standard input when\n"
    "absent) and writes the result to OUTPUT (standard output when absent).\n"
    "Text is Shift-JIS; every output line ends with CR LF. When no line needed\n"
    "the operation, the output is the input unchanged.\n"
    "\n"
    "operations:\n"
    "  kugyo              remove blank lines\n"
    "  kugyo2             squeeze blank lines (keep one empty line per run)\n"
    "  trim               trim spaces at both ends of each line\n"
    "  remove-english     remove English lines\n"
    "  remove-japanese    remove Japanese lines\n"
    "  sameline           remove a line that repeats the line before it\n"
    "                     [--ignore-case] [--ignore-width]\n"
    "  lower, upper       letter case of half-width letters\n"
    "  zenhan, hanzen     full width to half width, half width to full width\n"
    "                     [--groups symbol,digit,alpha,kana,kanasymbol,space]\n"
    "  insert-head, insert-tail --text TEXT | --table FILE\n"
    "                     (FILE: rows of TAB-separated cells; row n goes with\n"
    "                     line n, rows repeat)\n"
    "  columns            [--copies N] (2 to 100, default 2)\n"
    "  html               HTML to text [--options BITS] (13 characters 0/1 in the\n"
    "                     order of the HTML dialog: Shift-JIS, HTML, byte form,\n"
    "                     ASCII form, double-byte form, text, HREF, SRC, URL,\n"
    "                     BACKGROUND, CONTENT, comment, break at BR;\n"
    "                     default 1100011111111)\n"
    "  eibun              shape English text into one sentence a line\n"
    "                     [--break CHARS] (any of ;:,)]} : also break after them)\n"
    "  replace            replace all matches: --find TEXT [--replace TEXT]\n"
    "                     [--ignore-case] [--ignore-width]\n"
    "                     [--anchor whole|head|tail|any] [--escapes]\n"
    "                     (--escapes: `t TAB, `n CR LF, `` backquote in both texts);\n"
    "                     or --word-list FILE (a replace-word list: its pairs, in\n"
    "                     order, each with its own options and replacement; with\n"
    "                     --replace TEXT every match gets TEXT instead)\n"
    "\n"
    "options:\n"
    "  -o OUTPUT          write the result to OUTPUT\n"
    "  --utf8             standard output in UTF-8 instead of Shift-JIS\n"
    "\n"
    "The status line goes to standard error. Exit status: 0 done (also when\n"
    "nothing was needed), 1 failed, 2 bad usage.\n";

// One operation name: kind picks the engine's job and setup, when not null, sets the options that
// tell apart names sharing a kind.
struct operation {
    const char* name;
    int kind;
    void (*setup)(c_fileedit2&);
};

// Names are matched exactly. Pairs such as kugyo and kugyo2 or lower and upper share a kind and
// differ only in the option their setup sets.
const operation k_operations[] = {
    {"kugyo", k_job_blank_lines, [](c_fileedit2& j) { j.option_squeeze = false; }},
    {"kugyo2", k_job_blank_lines, [](c_fileedit2& j) { j.option_squeeze = true; }},
    {"trim", k_job_trim, nullptr},
    {"remove-english", k_job_english_lines, [](c_fileedit2& j) { j.option_keep_english = false; }},
    {"remove-japanese", k_job_english_lines, [](c_fileedit2& j) { j.option_keep_english = true; }},
    {"sameline", k_job_same_lines, nullptr},
    {"lower", k_job_case, [](c_fileedit2& j) { j.option_a = true; }},
    {"upper", k_job_case, [](c_fileedit2& j) { j.option_a = false; }},
    {"zenhan", k_job_width, [](c_fileedit2& j) { j.option_b = true; }},
    {"hanzen", k_job_width, [](c_fileedit2& j) { j.option_b = false; }},
    {"insert-head", k_job_insert, [](c_fileedit2& j) { j.insert_position = 0; }},
    {"insert-tail", k_job_insert, [](c_fileedit2& j) { j.insert_position = 1; }},
    {"columns", k_job_columns, nullptr},
    {"eibun", k_job_eibun, nullptr},
    {"html", k_job_html, nullptr},
    {"replace", k_job_replace_all, nullptr},
};

// The editor's status line, in UTF-8 for the terminal.
void status(const std::string& text) {
    // Goes to stderr so that the result written to stdout stays the text alone.
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Parses "symbol,digit,..." into the six group flags.
bool parse_groups(std::string_view list, std::array<bool, 6>& groups) {
    // The index of a name is the index of its flag in groups.
    static const char* const k_names[6] = {"symbol", "digit",      "alpha",
                                           "kana",   "kanasymbol", "space"};
    // Cleared first, so only the listed groups are on; an empty list leaves all six off and still
    // succeeds.
    groups.fill(false);
    while (!list.empty()) {
        auto comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        // An empty name, as in "digit,,alpha", matches none and fails the whole list; a trailing
        // comma leaves nothing to read and ends the loop.
        bool known = false;
        for (int g = 0; g < 6; ++g) {
            if (name == k_names[g]) {
                groups[static_cast<std::size_t>(g)] = true;
                known = true;
            }
        }
        if (!known) return false;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return true;
}

// Reads a whole stream; false on a read error.
bool read_all(std::FILE* in, std::string& out) {
    char buf[1 << 16];
    // fread returns 0 both at the end and on an error; ferror below tells the two apart.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
        out.append(buf, n);
    return !std::ferror(in);
}

// Copies a file's bytes to a stream, as UTF-8 when asked.
bool copy_to_stream(const std::string& path, std::FILE* out, bool utf8) {
    std::FILE* f = platform::open_stream(path.c_str(), "rb");
    if (!f) return false;
    bool ok = true;
    // The UTF-8 path reads the whole file into memory and converts it in one piece.
    if (utf8) {
        std::string all;
        ok = read_all(f, all);
        std::string u = platform::sjis_to_utf8(all);
        ok = ok && std::fwrite(u.data(), 1, u.size(), out) == u.size();
    } else {
        // The plain copy goes in 1 MiB pieces and stops at the first short write.
        std::vector<char> buf(1 << 20);
        for (std::size_t n; ok && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;)
            ok = std::fwrite(buf.data(), 1, n, out) == n;
        ok = ok && !std::ferror(f);
    }
    // Closed before the flush result is looked at, so the input stream is closed on every path
    // after it was opened.
    std::fclose(f);
    // Flushing here makes a write error on out show up as a false result.
    return ok && std::fflush(out) == 0;
}

bool copy_to_stdout(const std::string& path, bool utf8) {
    return copy_to_stream(path, stdout, utf8);
}

// An output that is no regular file (a device such as /dev/null, a pipe)
// is written into, as the shell's > does; moving or copying a file over it
// would replace it.
bool is_special_file(const std::string& path) {
    // When the attributes cannot be read, as for an output that does not exist yet, the path
    // counts as a regular file and is moved or copied over.
    std::uint32_t attributes = 0;
    return file_attributes(path.c_str(), &attributes) == 0 &&
           (attributes & platform::k_attr_system) != 0;
}

bool write_into(const std::string& from, const std::string& target) {
    // "wb" truncates a target that is a file; for a device or a pipe it simply opens it for
    // writing.
    std::FILE* f = platform::open_stream(target.c_str(), "wb");
    if (!f) return false;
    const bool ok = copy_to_stream(from, f, false);
    // A failing close also counts as a failed write.
    return std::fclose(f) == 0 && ok;
}

bool write_stdout(const std::string& bytes, bool utf8) {
    // The converted copy is made only when UTF-8 is asked for; b then refers to it, otherwise to
    // the bytes themselves.
    std::string u = utf8 ? platform::sjis_to_utf8(bytes) : std::string();
    const std::string& b = utf8 ? u : bytes;
    return std::fwrite(b.data(), 1, b.size(), stdout) == b.size() && std::fflush(stdout) == 0;
}

} // namespace

// argv[1] must be the operation; the options that follow are accepted only for the operations they
// belong to.
int run_edit(int argc, char** argv) {
    if (argc < 2) return usage_error("edit", k_usage, "no operation given");
    if (is_help(argv[1])) {
        std::fputs(k_help, stdout);
        return k_exit_ok;
    }
    const operation* op = nullptr;
    for (const auto& o : k_operations)
        if (std::strcmp(argv[1], o.name) == 0) op = &o;
    if (!op) return usage_error("edit", k_usage, std::string("unknown operation ") + argv[1]);

    c_fileedit2 job;
    if (op->setup) op->setup(job);
    // Set after setup so --copies, read below, can override it.
    job.copies = 2;
    const char* input_arg = nullptr;
    const char* output_arg = nullptr;
    const char* table_arg = nullptr;
    bool utf8 = false, options_done = false;
    // replace: the find object and what the options set on it.
    c_find find;
    const char* word_list_arg = nullptr;
    std::string find_text, replace_text;
    bool has_find = false, has_replace = false, own_options = false;
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument as the value and advances i past it; returns nullptr when none
        // is left. what is not used.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        if (!options_done && is_help(a)) {
            std::fputs(k_help, stdout);
            return k_exit_ok;
        }
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && a == "-o") {
            if (!(output_arg = value("-o"))) return usage_error("edit", k_usage, "-o needs a file");
        } else if (!options_done && a == "--utf8") {
            utf8 = true;
        } else if (!options_done && a == "--ignore-case" && op->kind == k_job_same_lines) {
            job.option_a = true;
        } else if (!options_done && a == "--ignore-width" && op->kind == k_job_same_lines) {
            job.option_b = true;
        } else if (!options_done && (a == "--find" || a == "--replace") &&
                   op->kind == k_job_replace_all) {
            const bool is_find = a == "--find";
            const char* v = value(argv[i]);
            // --find must not be empty; --replace may be, which deletes every match.
            if (!v || (is_find && !*v))
                return usage_error("edit", k_usage, std::string(a) + " needs a text");
            // The terminal's UTF-8 is turned into Shift-JIS, and a text with a character that
            // Shift-JIS lacks is refused rather than changed.
            if (!platform::utf8_to_sjis_exact(v, is_find ? find_text : replace_text))
                return usage_error("edit", k_usage,
                                   std::string(a) + " holds characters that Shift-JIS cannot hold");
            (is_find ? has_find : has_replace) = true;
        } else if (!options_done && a == "--word-list" && op->kind == k_job_replace_all) {
            if (!(word_list_arg = value("--word-list")))
                return usage_error("edit", k_usage, "--word-list needs a file");
        } else if (!options_done && a == "--ignore-case" && op->kind == k_job_replace_all) {
            // own_options records options meant for a single find text, which a word list must not
            // be given.
            find.ignore_case = own_options = true;
        } else if (!options_done && a == "--ignore-width" && op->kind == k_job_replace_all) {
            find.ignore_width = own_options = true;
        } else if (!options_done && a == "--escapes" && op->kind == k_job_replace_all) {
            // The escapes hold for the find text and the replacement alike. This does not set
            // own_options, so it is allowed with --word-list.
            find.find_escapes = find.replace_escapes = true;
        } else if (!options_done && a == "--anchor" && op->kind == k_job_replace_all) {
            const char* v = value("--anchor");
            static const char* const k_anchors[4] = {"whole", "head", "tail", "any"};
            int kind = -1;
            // With no value the loop does not run and kind stays -1. The index becomes match_kind:
            // whole 0, head 1, tail 2, any 3.
            for (int k = 0; v && k < 4; ++k)
                if (std::strcmp(v, k_anchors[k]) == 0) kind = k;
            if (kind < 0)
                return usage_error("edit", k_usage, "--anchor takes whole, head, tail or any");
            find.match_kind = kind;
            own_options = true;
        } else if (!options_done && a == "--groups" && op->kind == k_job_width) {
            const char* v = value("--groups");
            if (!v || !parse_groups(v, job.option_groups))
                return usage_error(
                    "edit", k_usage,
                    "--groups takes a comma list of symbol, digit, alpha, kana, kanasymbol, space");
        } else if (!options_done && a == "--text" && op->kind == k_job_insert) {
            const char* v = value("--text");
            if (!v) return usage_error("edit", k_usage, "--text needs a text");
            if (!platform::utf8_to_sjis_exact(v, job.insert_text))
                return usage_error("edit", k_usage,
                                   "--text holds characters that Shift-JIS cannot hold");
            // insert_source 1 takes the typed text; --table below sets 0 for rows from a file.
            job.insert_source = 1;
        } else if (!options_done && a == "--table" && op->kind == k_job_insert) {
            if (!(table_arg = value("--table")))
                return usage_error("edit", k_usage, "--table needs a file");
            job.insert_source = 0;
        } else if (!options_done && a == "--options" && op->kind == k_job_html) {
            const char* v = value("--options");
            if (!v || job.html().options_from_bits(v) != 0)
                return usage_error("edit", k_usage, "--options takes 13 characters 0 or 1");
        } else if (!options_done && a == "--break" && op->kind == k_job_eibun) {
            const char* v = value("--break");
            if (!v || job.eibun().set_break_marks(v) != 0)
                return usage_error("edit", k_usage, "--break takes any of ;:,)]}");
        } else if (!options_done && a == "--copies" && op->kind == k_job_columns) {
            const char* v = value("--copies");
            char* end = nullptr;
            // A value with anything after the number leaves end on that byte; an empty value gives
            // 0, which the range test refuses.
            long n = v ? std::strtol(v, &end, 10) : 0;
            if (!v || *end || n < 2 || n > 100)
                return usage_error("edit", k_usage, "--copies takes 2 to 100");
            job.copies = static_cast<std::int32_t>(n);
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            return usage_error("edit", k_usage,
                               "unknown option " + std::string(a) + " for " + op->name);
        } else if (!input_arg) {
            input_arg = argv[i];
        } else {
            return usage_error("edit", k_usage, "more than one INPUT");
        }
    }
    // An empty --text counts as no text.
    if (op->kind == k_job_insert && job.insert_text.empty() && !table_arg)
        return usage_error("edit", k_usage,
                           std::string(op->name) + " needs --text TEXT or --table FILE");
    if (table_arg && !job.insert_text.empty())
        return usage_error("edit", k_usage, "--text and --table exclude each other");
    if (op->kind == k_job_replace_all) {
        if (!has_find && !word_list_arg)
            return usage_error("edit", k_usage, "replace needs --find TEXT or --word-list FILE");
        if (has_find && word_list_arg)
            return usage_error("edit", k_usage, "--find and --word-list exclude each other");
        // --escapes does not set own_options and so passes this test.
        if (word_list_arg && own_options)
            return usage_error("edit", k_usage, "the pairs of --word-list carry their own options");
        // The texts are set even in list mode, where the find text is empty and the pairs are used
        // instead.
        find.set_find_text(find_text);
        find.set_replace_text(replace_text);
        if (word_list_arg) {
            const int r = find.load_list_file(system_path(word_list_arg).c_str());
            if (r == k_list_no_header)
                return fail("edit", k_exit_failed,
                            std::string("'") + word_list_arg +
                                "' is not a replace-word list (its first line is not " +
                                std::string(k_list_header) + ")");
            if (r != 0)
                return fail("edit", k_exit_failed,
                            std::string("cannot read '") + word_list_arg + "'");
            if (find.pair_count() == 0)
                return fail("edit", k_exit_failed,
                            std::string("'") + word_list_arg + "' holds no pairs");
            find.list_mode = true;
            // Without --replace each pair uses its own replacement; with it every match gets that
            // one text.
            find.replace_each = !has_replace;
        }
    }

    // The pasted table: rows of cells read by the list reader.
    c_fkwdlist table_reader;
    // The job keeps only a pointer to this table, so the table lives in this function's scope
    // until the run is over.
    t_row_table table;
    if (table_arg) {
        if (table_reader.read_file(system_path(table_arg).c_str()) != 0)
            return fail("edit", k_exit_failed, std::string("cannot read '") + table_arg + "'");
        table = rows_of(table_reader);
        if (table.empty())
            return fail("edit", k_exit_failed, std::string("'") + table_arg + "' holds no rows");
        job.insert_table = &table;
    }

    // An empty name stands for standard input or standard output.
    std::string input = input_arg ? system_path(input_arg) : std::string();
    std::string output = output_arg ? system_path(output_arg) : std::string();
    std::string stdin_text;
    if (input_arg) {
        // The file is measured before any work, so an unreadable or oversized INPUT fails at once.
        std::int64_t n = file_size(input.c_str());
        if (n < 0)
            return fail("edit", k_exit_failed, std::string("cannot read '") + input_arg + "'");
        if (n >= k_load_limit)
            return fail("edit", k_exit_failed,
                        std::string("'") + input_arg + "' is 2 GiB or larger");
    } else {
        // Standard input is read whole into memory before the limit test.
        if (!read_all(stdin, stdin_text))
            return fail("edit", k_exit_failed, "cannot read standard input");
        if (stdin_text.size() >= static_cast<std::size_t>(k_load_limit))
            return fail("edit", k_exit_failed, "standard input is 2 GiB or larger");
    }
    // The editor's walk would end at a zero byte; a file is never cut here.
    // Replace all walks the whole text by its length and cuts nothing.
    job.refuse_zero_bytes = op->kind != k_job_replace_all;
    // Progress is shown on the terminal, under the operation's name.
    terminal_progress progress(op->name);
    job.progress = &progress;
    // Only replace hands the engine a search object.
    t_job_search* search = op->kind == k_job_replace_all ? &find : nullptr;

    // The result goes to a temporary file first; without a folder for it nothing is run.
    if (job.set_temp_folder(std::string()) != 0)
        return fail("edit", k_exit_failed, "no usable folder for temporary files");
    std::string result_path;
    std::int32_t count = 0;
    int r;
    // An empty input skips the engine; count stays 0, so the input is passed on unchanged below.
    bool empty = input_arg ? file_size(input.c_str()) == 0 : stdin_text.empty();
    if (empty) {
        r = 0; // nothing to process: the output is the (empty) input
    } else if ((r = job.prepare_kind(op->kind)) == 0) {
        r = input_arg ? job.run_on_file(op->kind, input.c_str(), search, &result_path, &count)
                      : job.run_on_text(op->kind, stdin_text.data(),
                                        static_cast<std::int32_t>(stdin_text.size()), search,
                                        &result_path, &count);
        job.release_kind(op->kind);
    }
    // Nothing was written for a text that holds a zero byte, so there is no result file to delete
    // here.
    if (r == k_job_zero_bytes) {
        std::string what =
            input_arg ? std::string("'") + input_arg + "'" : std::string("standard input");
        what += " holds zero bytes: it is not a text file (nothing written)";
        return fail("edit", k_exit_failed, what);
    }
    if (r != 0) {
        // A result file left by a failed run is removed.
        if (!result_path.empty()) delete_file(result_path.c_str());
        status("失敗しました(" + std::to_string(r) + ")。");
        return k_exit_failed;
    }

    bool ok = true;
    // count is the number of lines the operation handled; with 0 the result file is not used and
    // the input itself is the output.
    if (count > 0) {
        if (!output.empty()) {
            // A regular output gets the result file moved onto it; a device or a pipe is written
            // into instead.
            ok = is_special_file(output)
                     ? write_into(result_path, output)
                     : move_file(result_path.c_str(), output.c_str(), true, true) == 0;
        } else {
            ok = copy_to_stdout(result_path, utf8);
        }
    } else if (!output.empty()) {
        if (!input_arg) {
            // Text read from standard input is written out from memory.
            ok = write_bytes(output.c_str(), "wb", stdin_text.data(), stdin_text.size()) == 0;
        } else if (!platform::same_file(input.c_str(), output.c_str())) {
            ok = is_special_file(output) ? write_into(input, output)
                                         : copy_file(input.c_str(), output.c_str(), true) == 0;
        }
    } else {
        ok = input_arg ? copy_to_stdout(input, utf8) : write_stdout(stdin_text, utf8);
    }
    // The temporary result is removed on every path that reaches here, whether the output was
    // written or not.
    if (!result_path.empty()) delete_file(result_path.c_str());
    if (!ok) {
        return fail("edit", k_exit_failed,
                    output.empty() ? std::string("cannot write the output")
                                   : std::string("cannot write '") + output_arg + "'");
    }
    // The count goes into the status line; with 0 the status says the operation was not needed.
    if (count > 0) {
        status(std::to_string(count) + "行を処理しました。");
    } else {
        status("必要ありませんでした。");
    }
    return k_exit_ok;
}

} // namespace cli
