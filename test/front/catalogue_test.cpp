// The catalogues of the messages: a compiled catalogue is used only where
// every string it may hand out lies whole in it, and a translation only
// where it can stand for its English, so that no damaged file can crash,
// hang or garble a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "front/catalogue_file.hpp"
#include "front/messages.hpp"
#include "support/process_runner.hpp"
#include "support/test_settings.hpp"

namespace {

using entries = std::vector<std::pair<std::string, std::string>>;

// Where a test's catalogue puts what msgfmt would.
struct layout {
    bool swapped = false;
    std::uint32_t revision = 0;
    std::int64_t hash_at = -1;  // where the hash table is said to begin: after the strings where -1
    std::uint32_t hash_size = 1;
};

void put_word(std::string& bytes, std::size_t at, std::uint32_t w, bool swapped)
{
    if (swapped)
        w = __builtin_bswap32(w);
    std::memcpy(bytes.data() + at, &w, 4);
}

// A compiled catalogue of the entries, in their order, as the file's format
// is documented: the header, the table of originals, the table of
// translations, a hash table of zeros, then the strings, each with its NUL.
std::string catalogue_of(const entries& e, const layout& l = {})
{
    const std::size_t n = e.size(), originals = 28, translations = originals + 8 * n;
    const std::size_t hash = translations + 8 * n, strings = hash + 4 * l.hash_size;
    std::string bytes(strings, '\0');
    const auto put = [&](std::size_t at, std::uint32_t w) { put_word(bytes, at, w, l.swapped); };
    put(0, 0x950412de);
    put(4, l.revision);
    put(8, static_cast<std::uint32_t>(n));
    put(12, static_cast<std::uint32_t>(originals));
    put(16, static_cast<std::uint32_t>(translations));
    put(20, l.hash_size);
    put(24, static_cast<std::uint32_t>(l.hash_at < 0 ? hash : static_cast<std::size_t>(l.hash_at)));
    for (std::size_t i = 0; i < n; ++i) {
        for (const auto& [table, text] : {std::pair{originals, &e[i].first}, {translations, &e[i].second}}) {
            put(table + 8 * i, static_cast<std::uint32_t>(text->size()));
            put(table + 8 * i + 4, static_cast<std::uint32_t>(bytes.size()));
            bytes += *text;
            bytes += '\0';
        }
    }
    return bytes;
}

const entries japanese = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"%s is not a duration", "%s は時間の長さではありません。"},
    {"memory exhausted", "メモリーが足りません。"},
};

// What a look-up gives: the translation, "" where the catalogue has none,
// or "(refused)" where the catalogue is not whole.
std::string looked_up(const std::string& bytes, const char* english)
{
    catalogue::compiled c;
    if (!catalogue::compiled::check(bytes, c))
        return "(refused)";
    const char* const t = c.find(english);
    return t ? t : "";
}

std::string with_word(std::string bytes, std::size_t at, std::uint32_t w)
{
    put_word(bytes, at, w, false);
    return bytes;
}

TEST(Catalogue, OnlyAWholeOneIsUsed)
{
    // The first original's length is at 28, its place at 32; the
    // translations' table follows the originals'.
    const std::string whole = catalogue_of(japanese);
    const struct {
        const char* what;
        std::string bytes;
        const char* english;
        std::string expected;
    } cases[] = {
        {"whole", whole, "memory exhausted", "メモリーが足りません。"},
        {"the first entry", whole, "", "Content-Type: text/plain; charset=UTF-8\n"},
        {"no such message", whole, "memory", ""},
        {"no such message, past the last", whole, "zz", ""},
        {"the other byte order", catalogue_of(japanese, {.swapped = true}), "memory exhausted", "メモリーが足りません。"},
        {"revision 1", catalogue_of(japanese, {.revision = 1}), "memory exhausted", "メモリーが足りません。"},
        {"revision 2.0", catalogue_of(japanese, {.revision = 2 << 16}), "memory exhausted", "(refused)"},
        {"no strings", catalogue_of({}), "memory exhausted", ""},
        // The hash table is never read, wherever it is said to be.
        {"a hash table at 1", catalogue_of(japanese, {.hash_at = 1}), "memory exhausted", "メモリーが足りません。"},
        {"a hash table past the end", catalogue_of(japanese, {.hash_at = 1 << 30, .hash_size = 1 << 20}),
         "memory exhausted", "メモリーが足りません。"},
        {"a hash table ending at the end", catalogue_of(japanese, {.hash_at = static_cast<std::int64_t>(whole.size() - 4)}),
         "memory exhausted", "メモリーが足りません。"},
        {"empty", "", "memory exhausted", "(refused)"},
        {"the magic number alone", whole.substr(0, 4), "memory exhausted", "(refused)"},
        {"cut inside the header", whole.substr(0, 4) + std::string(23, '\0'), "memory exhausted", "(refused)"},
        {"the header alone", whole.substr(0, 28), "memory exhausted", "(refused)"},
        {"no magic number", with_word(whole, 0, 0x950412df), "memory exhausted", "(refused)"},
        {"cut before the last NUL", whole.substr(0, whole.size() - 1), "memory exhausted", "(refused)"},
        {"cut inside the tables", whole.substr(0, 40), "memory exhausted", "(refused)"},
        {"the first original a byte longer", with_word(whole, 28, 1), "memory exhausted", "(refused)"},
        {"the last translation a byte shorter",
         with_word(whole, 28 + 8 * japanese.size() + 16, static_cast<std::uint32_t>(japanese[2].second.size() - 1)),
         "memory exhausted", "(refused)"},
        {"a string past the end", with_word(whole, 36, static_cast<std::uint32_t>(whole.size())), "memory exhausted",
         "(refused)"},
        {"a string's length past the end", with_word(whole, 36 + 8, 0xFFFFFFFF), "memory exhausted", "(refused)"},
        {"the originals' table past the end", with_word(whole, 12, 0xFFFFFFF0), "memory exhausted", "(refused)"},
        {"more strings than the tables hold", with_word(whole, 8, 0x10000000), "memory exhausted", "(refused)"},
        {"the originals out of order", catalogue_of({japanese[0], japanese[2], japanese[1]}), "memory exhausted",
         "(refused)"},
        {"an original twice", catalogue_of({japanese[0], japanese[1], japanese[1]}), "%s is not a duration",
         "(refused)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(looked_up(c.bytes, c.english), c.expected);
    }
}

// Whether text is UTF-8 of characters a terminal shows, or line feeds, as
// iconv decodes it.
bool shows_as_it_is(const std::string& text)
{
    const iconv_t to_32 = ::iconv_open("UTF-32LE", "UTF-8");
    std::vector<char> out(4 * text.size() + 4);
    char* in = const_cast<char*>(text.data());
    char* o = out.data();
    std::size_t in_left = text.size(), out_left = out.size();
    const bool decoded = ::iconv(to_32, &in, &in_left, &o, &out_left) != static_cast<std::size_t>(-1);
    ::iconv_close(to_32);
    if (!decoded)
        return false;
    for (const char* p = out.data(); p < o; p += 4) {
        std::uint32_t c;
        std::memcpy(&c, p, 4);
        if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0))
            return false;
    }
    return true;
}

TEST(Catalogue, ATranslationStandsForItsEnglishOrGivesWay)
{
    const char* const english = "line %s, field %s: ";
    const struct {
        std::string translation;
        bool used;
    } cases[] = {
        {"%s 行目の %s 番目のフィールド: ", true},
        {"", false},
        {"%s 行目: ", false},                      // a conversion fewer
        {"%s 行目の %s %s: ", false},              // one more
        {"%d 行目の %s 番目: ", false},            // another conversion
        {"%s 行目の %s 番目\n", false},            // a line end its English has not
        {"%s 行目の\n%s 番目: ", true},            // a line feed inside
        {"%s 行目の\t%s 番目: ", false},           // a control
        {"%s 行目の\x1b[2J%s: ", false},
        {"%s 行目の\xc2\x85%s: ", false},          // a C1 control
        {"%s 行目の\xe8%s: ", false},              // a cut character
        {"%s 行目の\xff%s: ", false},
        {"%s 行目の\xed\xa0\x80%s: ", false},      // a surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.translation));
        EXPECT_STREQ(messages::usable(c.translation.c_str(), english), c.used ? c.translation.c_str() : english);
    }
    EXPECT_STREQ(messages::usable("%s は時間の長さではありません。", "%s is not a duration"),
                 "%s は時間の長さではありません。");
    // A line end where the English has one.
    EXPECT_STREQ(messages::usable("使用法\n", "Usage\n"), "使用法\n");
    EXPECT_STREQ(messages::usable("使用法", "Usage\n"), "Usage\n");
}

// The conversions of a text, in order.
std::string conversions_of(const char* text)
{
    std::string found;
    for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p + 2, '%'))
        found += std::string(p, 2);
    return found;
}

std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Every message looked up in catalogues damaged at random comes whole, in
// English or in a translation that stands for it, and never leads a look-up
// out of the file: the catalogue as built, damaged as a disk, a copy or a
// hand may damage it.
TEST(Catalogue, DamagedAtRandomEveryMessageComesWhole)
{
    const std::string built = read_file(HMSCONV_TEST_CATALOGUE);
    ASSERT_GT(built.size(), 28u) << "no catalogue at " HMSCONV_TEST_CATALOGUE;
    // The messages: the built catalogue's originals, read as the format is
    // documented, and one it has not.
    std::vector<std::string> english = {"no such message"};
    const auto word = [&built](std::size_t at) {
        std::uint32_t w;
        std::memcpy(&w, built.data() + at, 4);
        return w;
    };
    for (std::uint32_t i = 0; i < word(8); ++i)
        english.push_back(built.c_str() + word(word(12) + 8 * i + 4));
    ASSERT_GT(english.size(), 20u);

    const std::uint64_t seed = test_seed();
    SCOPED_TRACE(seed_said(seed));
    std::mt19937_64 random(seed);
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto start = std::chrono::steady_clock::now();
    int cases = 0, refused = 0;
    for (; cases < 20000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3); ++cases) {
        std::string bytes = below(2) ? built : catalogue_of(japanese, {.swapped = below(2) == 0});
        for (std::size_t n = 1 + below(4); n > 0; --n) {
            switch (below(6)) {
            case 0:  // cut
                bytes.resize(below(bytes.size() + 1));
                break;
            case 1:  // a byte of the header
                if (bytes.size() >= 28)
                    bytes[below(28)] ^= static_cast<char>(1 << below(8));
                break;
            case 2:  // any byte, the tables' and the strings'
                if (!bytes.empty())
                    bytes[below(bytes.size())] = static_cast<char>(random());
                break;
            case 3:  // a word of the tables or the header: past the end, into the file, or any
                if (bytes.size() >= 32) {
                    const std::uint32_t values[] = {static_cast<std::uint32_t>(bytes.size()),
                                                    static_cast<std::uint32_t>(below(bytes.size())), 0xFFFFFFFF,
                                                    static_cast<std::uint32_t>(random())};
                    put_word(bytes, 4 * below(std::min<std::size_t>(bytes.size() / 4, 200)), values[below(4)],
                             false);
                }
                break;
            case 4:  // no strings
                if (bytes.size() >= 12)
                    put_word(bytes, 8, 0, false);
                break;
            case 5:  // a hash table anywhere
                if (bytes.size() >= 28) {
                    put_word(bytes, 20, static_cast<std::uint32_t>(random()), false);
                    put_word(bytes, 24, static_cast<std::uint32_t>(below(bytes.size() + 8)), false);
                }
                break;
            }
        }
        catalogue::compiled c;
        const bool whole = catalogue::compiled::check(bytes, c);
        refused += !whole;
        for (const std::string& e : english) {
            const char* const found = whole ? c.find(e.c_str()) : nullptr;
            if (found) {
                // What a look-up hands out lies in the file, its NUL too.
                ASSERT_GE(found, bytes.data());
                ASSERT_LT(found + std::strlen(found), bytes.data() + bytes.size());
            }
            const char* const shown = messages::usable(found ? found : e.c_str(), e.c_str());
            if (shown == e.c_str() || e.empty())
                continue;
            SCOPED_TRACE("case " + std::to_string(cases) + ", " + testing::PrintToString(e));
            ASSERT_TRUE(shows_as_it_is(shown)) << testing::PrintToString(std::string(shown));
            ASSERT_EQ(conversions_of(shown), conversions_of(e.c_str()));
            ASSERT_NE(*shown, '\0');
        }
    }
    std::printf("every message came whole from %d damaged catalogues (%d refused) from %s\n", cases, refused,
                seed_said(seed).c_str());
}

// The program with a catalogue of ours beside it, in a folder of its own,
// as it would be installed.
class installed_copy {
public:
    installed_copy()
    {
        char dir[] = "/tmp/hmsconv-catalogue-XXXXXX";
        EXPECT_NE(::mkdtemp(dir), nullptr);
        top_ = dir;
        std::filesystem::create_directories(top_ + "/bin");
        std::filesystem::create_directories(catalogues() + "/ja/LC_MESSAGES");
        program_ = program_command().front();
        std::filesystem::copy_file(program_, top_ + "/bin/hmsconv");
        program_command().front() = top_ + "/bin/hmsconv";
    }
    ~installed_copy()
    {
        program_command().front() = program_;
        std::filesystem::remove_all(top_);
    }
    std::string catalogues() const { return top_ + "/share/locale"; }
    std::string japanese() const { return catalogues() + "/ja/LC_MESSAGES/hmsconv.mo"; }

private:
    std::string top_, program_;
};

std::string built_catalogue()
{
    const std::string program = program_command().front();
    return read_file(program.substr(0, program.rfind('/') + 1) + "../share/locale/ja/LC_MESSAGES/hmsconv.mo");
}

// A catalogue that cannot be used whole (damaged, no file, one that cannot
// be read) leaves every message in English, the C library's reasons too; a
// whole one is used, whatever its hash table says; a translation that cannot
// stand for its English gives way to it alone. No catalogue is waited on.
TEST(ProcessCommandLine, DamagedCatalogues)
{
    REQUIRE_FEATURE("posix");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no messages but the failure line";
    const std::string built = built_catalogue();
    ASSERT_GT(built.size(), 1000u) << "no catalogue beside the program";
    const std::string name = program_name();
    const std::string english = name + ": '12/' is not a duration; see " + name + " --help\n";
    const std::string in_japanese =
        name + ": '12/' は時間の長さではありません。詳しくは '" + name + " --help' を実行してください。\n";
    const std::string english_reason = name + ": cannot read standard input: Is a directory\n";
    const std::string japanese_reason = name + ": 標準入力を読み込めません: ディレクトリです\n";
    // Where the catalogue is whole but lacks the message, the C library's
    // reason is still the user's language's.
    const std::string half_reason = name + ": cannot read standard input: ディレクトリです\n";
    enum shape { bytes, fifo, folder };
    const struct {
        const char* what;
        shape kind;
        std::string catalogue;
        std::string wrong, reason;
        bool japanese_help;
    } cases[] = {
        {"as built", bytes, built, in_japanese, japanese_reason, true},
        {"cut short", bytes, built.substr(0, 1000), english, english_reason, false},
        {"cut inside its header", bytes, built.substr(0, 4) + std::string(23, '\0'), english, english_reason, false},
        {"empty", bytes, "", english, english_reason, false},
        {"no strings", bytes, with_word(built, 8, 0), english, half_reason, false},
        {"a hash table at 1", bytes, with_word(built, 24, 1), in_japanese, japanese_reason, true},
        {"a FIFO", fifo, "", english, english_reason, false},
        {"a folder", folder, "", english, english_reason, false},
        {"a translation with a control", bytes,
         catalogue_of({{"%s is not a duration", "%s \x1b[2J"}, {"; see %s --help", "。%s --help"}}),
         name + ": '12/' is not a duration。" + name + " --help\n", half_reason, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        installed_copy copy;
        if (c.kind == fifo)
            ASSERT_EQ(::mkfifo(copy.japanese().c_str(), 0644), 0);
        else if (c.kind == folder)
            std::filesystem::create_directory(copy.japanese());
        else
            std::ofstream(copy.japanese(), std::ios::binary) << c.catalogue;
        const run_result wrong = run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"12/"}});
        EXPECT_EQ(wrong.err, c.wrong);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_FALSE(wrong.timed_out);
        EXPECT_TRUE(run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"--help"}})
                        .out.starts_with(c.japanese_help ? "使用法: hmsconv" : "Usage: hmsconv"));
        const run_result unread = run_program("", {.in = stdin_kind::directory, .env = {"LANG=ja_JP.UTF-8"}});
        EXPECT_EQ(unread.err, c.reason);
        EXPECT_EQ(unread.status, 1);
    }
}

// Only the user's own language's catalogue counts: an empty one in a folder
// of no language does not make it damaged.
TEST(ProcessCommandLine, CatalogueOfTheUsersLanguageAlone)
{
    REQUIRE_FEATURE("posix");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no messages but the failure line";
    const std::string built = built_catalogue();
    installed_copy copy;
    std::ofstream(copy.japanese(), std::ios::binary) << built;
    std::filesystem::create_directories(copy.catalogues() + "/LC_MESSAGES");
    std::ofstream(copy.catalogues() + "/LC_MESSAGES/hmsconv.mo");
    std::filesystem::create_directories(copy.catalogues() + "/zz/LC_MESSAGES");
    std::ofstream(copy.catalogues() + "/zz/LC_MESSAGES/hmsconv.mo") << "damaged";
    const std::string name = program_name();
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{"LANG=ja_JP.UTF-8"}, {"LANG=ja_JP.UTF-8", "LANGUAGE=:ja"}}) {
        SCOPED_TRACE(testing::PrintToString(env));
        EXPECT_EQ(run_program("", {.env = env, .args = {"12/"}}).err,
                  name + ": '12/' は時間の長さではありません。詳しくは '" + name + " --help' を実行してください。\n");
    }
    // A language whose name would lead elsewhere than to a language's
    // folder (here to the one of no language) is none.
    for (const char* language : {"LANGUAGE=_JP:ja", "LANGUAGE=.:ja", "LANGUAGE=/:ja"})
        EXPECT_EQ(run_program("", {.env = {"LANG=C.UTF-8", language}, .args = {"12/"}}).err,
                  name + ": '12/' は時間の長さではありません。詳しくは '" + name + " --help' を実行してください。\n");
}

// A translation longer than a message's room is cut where a character
// ends, and the message still ends its line, in one write.
TEST(ProcessCommandLine, TranslationLongerThanAMessage)
{
    REQUIRE_FEATURE("posix");
    if (!program_has("command-line"))
        GTEST_SKIP() << "the program under test has no messages but the failure line";
    installed_copy copy;
    std::string long_words = "%s ";
    while (long_words.size() < 4000)
        long_words += "長";
    std::ofstream(copy.japanese(), std::ios::binary) << catalogue_of({{"%s is not a duration", long_words}});
    const std::string name = program_name();
    const std::string err = run_program("", {.env = {"LANG=ja_JP.UTF-8"}, .args = {"12/"}}).err;
    const std::string whole = name + ": '12/' " + long_words.substr(3);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    EXPECT_LT(err.size(), whole.size());
    EXPECT_TRUE(whole.starts_with(err.substr(0, err.size() - 1)));
    EXPECT_TRUE(shows_as_it_is(err));
}

}  // namespace
