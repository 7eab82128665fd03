#include "note/markdown.hpp"

#include "model_text.hpp"
#include "typed_lines.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <sstream>

// A note that is opened and saved without edits must come back byte for byte.
// Every input of the CommonMark spec examples and a set of real-world notes
// are read into the model and written back.

namespace {

struct Sample {
    std::string name;
    std::string markdown;
};

void PrintTo(Sample const& sample, std::ostream* out)
{
    *out << sample.name;
}

std::string identifier(std::string_view text)
{
    std::string out;
    bool upper = true;
    for (char c : text) {
        bool const alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            upper = true;
            continue;
        }
        out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return out;
}

void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The examples of the CommonMark spec text: a fence line of 32 backticks and "example",
// the Markdown, a line ".", the HTML, and the closing fence. Tabs are shown as "→".
std::vector<Sample> spec_examples()
{
    auto const path = test::source_dir() / "third_party/npm/node_modules/commonmark-spec/spec.txt";
    std::istringstream in(test::read_file(path));
    std::string const fence(32, '`');
    std::vector<Sample> examples;
    std::string section;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (line.starts_with("<!-- END TESTS -->"))
            break;
        if (line.starts_with("#")) {
            section = line.substr(line.find_first_not_of('#'));
            continue;
        }
        if (line != fence + " example")
            continue;
        std::string markdown;
        while (std::getline(in, line) && line != ".")
            markdown += line + "\n";
        while (std::getline(in, line) && line != fence) {
        }
        replace_all(markdown, "→", "\t");
        ++number;
        examples.push_back({ identifier(section) + "_" + std::to_string(number), markdown });
    }
    return examples;
}

// The same examples as a Windows editor saves them.
std::vector<Sample> spec_examples_with_crlf()
{
    auto examples = spec_examples();
    for (auto& example : examples)
        replace_all(example.markdown, "\n", "\r\n");
    return examples;
}

// The same examples with lines ending in a carriage return alone, as old Mac editors
// saved them.
std::vector<Sample> spec_examples_with_cr()
{
    auto examples = spec_examples();
    for (auto& example : examples)
        replace_all(example.markdown, "\n", "\r");
    return examples;
}

std::vector<Sample> fixtures()
{
    std::vector<Sample> out;
    for (auto const& entry : std::filesystem::directory_iterator(test::source_dir() / "tests/note/fixtures")) {
        if (entry.path().extension() != ".md")
            continue;
        out.push_back({ identifier(entry.path().stem().string()), test::read_file(entry.path()) });
    }
    std::sort(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return out;
}

// The other notes the tests and the fuzzers start from: those of other suites and the
// corpora of the readers. The edited-note fuzzer's own corpus is left out: its inputs
// are made to find the shapes the writer's lossy rules give up.
std::vector<Sample> other_notes()
{
    std::vector<Sample> out;
    auto const root = test::source_dir();
    auto const add_notes_under = [&](std::filesystem::path const& folder) {
        for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".md" || entry.path().parent_path() == root / "tests/note/fixtures")
                continue;
            out.push_back({ identifier(std::filesystem::relative(entry.path(), root).string()), test::read_file(entry.path()) });
        }
    };
    add_notes_under(root / "tests");
    for (auto const* corpus : { "note_unedited", "commonmark", "markdown_to_map" })
        add_notes_under(root / "fuzz/corpus" / corpus);
    std::sort(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return out;
}

// The fixtures whose lines end in a line feed alone.
std::vector<Sample> fixtures_with_line_feeds()
{
    auto out = fixtures();
    std::erase_if(out, [](Sample const& sample) { return sample.markdown.find('\r') != std::string::npos; });
    return out;
}

std::string sample_name(testing::TestParamInfo<Sample> const& info)
{
    return info.param.name;
}

class NoteRoundTrip : public testing::TestWithParam<Sample> {
};

TEST_P(NoteRoundTrip, WritesBackWhatWasRead)
{
    auto const& markdown = GetParam().markdown;
    auto const model = note::markdown::parse(markdown);
    EXPECT_EQ(note::markdown::write(model), markdown) << test::model_text(model);
}

INSTANTIATE_TEST_SUITE_P(SpecExamples, NoteRoundTrip, testing::ValuesIn(spec_examples()), sample_name);
INSTANTIATE_TEST_SUITE_P(SpecExamplesCrlf, NoteRoundTrip, testing::ValuesIn(spec_examples_with_crlf()), sample_name);
INSTANTIATE_TEST_SUITE_P(SpecExamplesCr, NoteRoundTrip, testing::ValuesIn(spec_examples_with_cr()), sample_name);
INSTANTIATE_TEST_SUITE_P(Fixtures, NoteRoundTrip, testing::ValuesIn(fixtures()), sample_name);
INSTANTIATE_TEST_SUITE_P(Cases, NoteRoundTrip,
    testing::Values(Sample { "SpacesAlone", "  \n" }, Sample { "TabAlone", "\t\n" }, Sample { "SpacesAfterBlankLines", "\n\n \r\n" },
        Sample { "NumberedItemsInBareBullets", "* 1.\n* 1." }, Sample { "BareItemsOpeningTheirLines", "1. - apples\n   - pears\n2. - soap\n" }),
    sample_name);

// The lines that differ, read and written, for a failure's message.
std::string changed_lines(std::string_view read, std::string_view written)
{
    auto const a = test::lines_of(read);
    auto const b = test::lines_of(written);
    std::string out;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        std::string_view const x = i < a.size() ? a[i] : "(none)";
        std::string_view const y = i < b.size() ? b[i] : "(none)";
        if (x != y)
            out += "line " + std::to_string(i + 1) + ": \"" + std::string(x) + "\" -> \"" + std::string(y) + "\"\n";
    }
    return out;
}

// Once every block of a real note has been edited, the note is written in the
// canonical form, which must read back as the same blocks, and stay as it is.
class NoteCanonicalRoundTrip : public testing::TestWithParam<Sample> {
};

// Examples whose canonical form reads back as other blocks by a rule of the writer
// itself, not by a fault; each is listed under that rule.
bool is_lossy_by_rule(std::string const& name)
{
    static std::set<std::string> const faults {
        // White space at the edges of a text is dropped: a tab written as an entity.
        "EntityAndNumericCharacterReferences_40",
        // White space between two runs of one link takes the link, so links to one
        // target on consecutive lines become one link (titles are not kept either).
        "Links_505",
        // Each rendering is read back alone, without the note's link definitions: an
        // image by reference whose label holds emphasis reads there as other text, so
        // the first rendering that reads back is the image's source as escaped text.
        "Images_573", "Images_576", "Images_577", "Images_585", "Images_589",
    };
    return faults.contains(name);
}

TEST_P(NoteCanonicalRoundTrip, ReadsBackTheSameBlocks)
{
    if (is_lossy_by_rule(GetParam().name))
        GTEST_SKIP() << "lossy by a rule of the writer";
    auto const edited = test::without_memos(note::markdown::parse(GetParam().markdown));
    std::string const written = note::markdown::write(edited);
    auto const reread = note::markdown::parse(written);
    EXPECT_EQ(test::model_text(reread), test::model_text(edited)) << written;
    EXPECT_EQ(note::markdown::write(test::without_memos(reread)), written);
}

// Typing at the end of a block's first line leaves the lines before the block and
// after it as they were, and the note reads back as typed.
TEST_P(NoteCanonicalRoundTrip, TypingKeepsTheLinesAroundItsBlock)
{
    if (is_lossy_by_rule(GetParam().name))
        GTEST_SKIP() << "lossy by a rule of the writer";
    auto const& markdown = GetParam().markdown;
    auto const model = note::markdown::parse(markdown);
    auto const offsets = test::read_offsets(markdown, model);
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        if (!test::takes_typing(*model.blocks[i]) || offsets[i] == std::string_view::npos)
            continue;
        auto const edited = test::typed_at_first_line_end(model, i, " Z");
        std::string const written = note::markdown::write(edited);
        // Typed after a code span that ends a link inside emphasis, the space keeps the
        // emphasis but leaves the code and the link: no Markdown gives a space emphasis
        // between a link's end and the emphasised word after it.
        static std::set<std::string> const space_style_unwritten { "Links_516", "Links_530" };
        if (!space_style_unwritten.contains(GetParam().name))
            EXPECT_EQ(test::model_text(note::markdown::parse(written)), test::model_text(edited)) << "block " << i << " edited:\n" << written;
        EXPECT_TRUE(test::keeps_lines_around(markdown, written, *model.blocks[i], offsets[i])) << "block " << i << " edited:\n"
                                                                                                  << changed_lines(markdown, written);
    }
}

INSTANTIATE_TEST_SUITE_P(SpecExamples, NoteCanonicalRoundTrip, testing::ValuesIn(spec_examples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Fixtures, NoteCanonicalRoundTrip, testing::ValuesIn(fixtures()), sample_name);
INSTANTIATE_TEST_SUITE_P(OtherNotes, NoteCanonicalRoundTrip, testing::ValuesIn(other_notes()), sample_name);

// A list item without text whose content is a block of its own: the block must stay
// inside the item.
INSTANTIATE_TEST_SUITE_P(Cases, NoteCanonicalRoundTrip,
    testing::Values(Sample { "CodeInANestedItem", "* [ ] a\n  * b\n  * ```\n    code\n    ```\n" },
        Sample { "CodeInAnItem", "- ```\n  code\n  ```\n" }),
    sample_name);

// Each block of a note edited in turn as typing does it changes one line of the file,
// the one typed into: the other lines of that block and of the note keep their bytes.
class NoteEditKeepsLines : public testing::TestWithParam<Sample> {
};

TEST_P(NoteEditKeepsLines, TypingChangesOneLine)
{
    auto const& markdown = GetParam().markdown;
    auto const model = note::markdown::parse(markdown);
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        if (!test::takes_typing(*model.blocks[i]))
            continue;
        auto const edited = test::typed_at_first_line_end(model, i, " Z");
        std::string const written = note::markdown::write(edited);
        EXPECT_EQ(test::lines_changed(markdown, written), 1u) << "block " << i << " edited:\n" << changed_lines(markdown, written);
        EXPECT_EQ(test::model_text(note::markdown::parse(written)), test::model_text(edited)) << "block " << i << " edited:\n" << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NoteEditKeepsLines, testing::ValuesIn(fixtures()), sample_name);
INSTANTIATE_TEST_SUITE_P(OtherNotes, NoteEditKeepsLines, testing::ValuesIn(other_notes()), sample_name);

// Whatever ends its lines, a note reads as the same blocks: the reader takes a
// carriage return alone, or before a line feed, for the end of a line.
class NoteLineEndings : public testing::TestWithParam<Sample> {
};

// Kind, depth and text of every block, with the note's line ending read back as a
// line feed: raw and code blocks keep the endings of the note, and the last line of
// a raw block the carriage return of its pair.
std::string shape_text(note::doc::DocModel const& model, std::string_view ending)
{
    std::string out;
    for (auto const& block : model.blocks) {
        std::string text = block->text;
        if (ending == "\r\n" && text.ends_with('\r'))
            text.pop_back();
        replace_all(text, ending, "\n");
        out += test::kind_text(block->kind) + " " + std::to_string(block->depth) + " \"" + text + "\"\n";
    }
    return out;
}

TEST_P(NoteLineEndings, ReadAsLineFeeds)
{
    std::string const expected = shape_text(note::markdown::parse(GetParam().markdown), "\n");
    for (std::string_view ending : { "\r\n", "\r" }) {
        std::string markdown = GetParam().markdown;
        replace_all(markdown, "\n", ending);
        EXPECT_EQ(shape_text(note::markdown::parse(markdown), ending), expected) << (ending == "\r" ? "CR" : "CR LF");
    }
}

INSTANTIATE_TEST_SUITE_P(SpecExamples, NoteLineEndings, testing::ValuesIn(spec_examples()), sample_name);
INSTANTIATE_TEST_SUITE_P(Fixtures, NoteLineEndings, testing::ValuesIn(fixtures_with_line_feeds()), sample_name);

TEST(NoteRoundTripSamples, AreAllThere)
{
    EXPECT_EQ(spec_examples().size(), 652u);
    EXPECT_FALSE(fixtures().empty());
}

}

namespace {

// Arbitrary mixes of Markdown's marker characters, lines and indentation.
std::string random_fragments(std::mt19937& random)
{
    constexpr std::array<std::string_view, 40> FRAGMENTS { "-", " ", "\n", "\n\n", "*", "_", "[", "]", "(", ")", "#", ">",
        "`", "```", "~", "1.", "2)", "[ ]", "[x]", "|", "---", "a", "word", "\t", "  ", "<", "!", "[[", "]]", "\\", "&",
        "\r\n", "    ", "[^1]", ":", "**", "~~", "<div>", "===", "[^1]: x\n" };
    std::string text;
    for (std::size_t n = random() % 24; n > 0; --n)
        text += FRAGMENTS[random() % FRAGMENTS.size()];
    return text;
}

template <std::size_t N>
std::string_view pick(std::mt19937& random, std::array<std::string_view, N> const& choices)
{
    return choices[random() % N];
}

// A line of inline text as notes hold it: words among emphasis, links, wiki links,
// code spans, tags, images, footnote references and inline HTML.
std::string random_inline(std::mt19937& random)
{
    constexpr std::array<std::string_view, 12> WORDS { "plan", "garden", "Übersicht", "café", "a", "review", "x_y",
        "3.", "[not]", "a\\*b", "&amp;", "\t" };
    constexpr std::array<std::string_view, 18> SPANS { "*em*", "**strong**", "_em_", "__strong__", "~~gone~~", "`code`",
        "`` a`b ``", "[[Note 12]]", "[[Note|label]]", "[link](https://example.com)", "[**bold** link](/a \"t\")",
        "<https://example.com>", "![image](i.png)", "#tag", "#projects/garden", "[^1]", "<b>html</b>",
        "***both*** and *nested **strong** in em*" };
    std::string text;
    for (std::size_t n = 1 + random() % 8; n > 0; --n) {
        if (!text.empty())
            text += random() % 9 == 0 ? "\n" : random() % 17 == 0 ? "  \n" : " ";
        text += random() % 3 == 0 ? pick(random, SPANS) : pick(random, WORDS);
    }
    return text;
}

// A list of bullet, numbered and todo items, nested, some with further content.
std::string random_list(std::mt19937& random, std::string const& indent, int depth)
{
    constexpr std::array<std::string_view, 8> MARKERS { "- ", "* ", "+ ", "1. ", "2) ", "- [ ] ", "- [x] ", "1. [X] " };
    std::string const marker(pick(random, MARKERS));
    // A todo's text column is that of its marker, before the box.
    std::size_t const width = std::min(marker.size(), marker.find('['));
    std::string const inner = indent + std::string(width, ' ');
    std::string text;
    for (std::size_t n = 1 + random() % 4; n > 0; --n) {
        text += indent + marker;
        switch (random() % 6) {
        case 0:
            // The text on the line after the marker.
            text += "\n" + inner + random_inline(random);
            break;
        case 1:
            break;
        default:
            text += random_inline(random);
        }
        text += "\n";
        if (random() % 4 == 0)
            text += (random() % 2 ? "\n" : "") + inner + random_inline(random) + "\n";
        if (random() % 6 == 0)
            text += "\n" + inner + "```\n" + inner + "code\n" + inner + "```\n";
        if (depth < 3 && random() % 3 == 0)
            text += random_list(random, inner, depth + 1);
        if (random() % 5 == 0)
            text += "\n";
    }
    return text;
}

// A note as people write them: front matter, headings, paragraphs, lists, quotes,
// code, tables, HTML and rules, separated by blank lines of any number.
std::string random_note(std::mt19937& random)
{
    std::string text;
    if (random() % 4 == 0)
        text += "---\ntitle: Plan\ntags: [work]\n---\n";
    for (std::size_t n = random() % 10; n > 0; --n) {
        text.append(random() % 4, '\n');
        switch (random() % 12) {
        case 0:
            text += std::string(1 + random() % 6, '#') + " " + random_inline(random) + "\n";
            break;
        case 1:
            text += random_inline(random) + "\n" + (random() % 2 ? "===" : "---") + "\n";
            break;
        case 2:
        case 3:
            text += random_list(random, "", 0);
            break;
        case 4:
            text += "> " + random_inline(random) + "\n" + (random() % 2 ? ">\n> " + random_inline(random) + "\n" : "");
            break;
        case 5:
            text += random() % 2 ? "> [!NOTE]\n> " + random_inline(random) + "\n" : "> - quoted item\n> > deeper\n";
            break;
        case 6: {
            std::string const fence = random() % 2 ? "```" : "~~~";
            // Some fences are left open to the end of the note.
            text += fence + (random() % 2 ? "cpp" : "") + "\nint main() {}\n\n  return;\n" + (random() % 4 ? fence + "\n" : "");
            break;
        }
        case 7:
            text += "    indented code\n    more\n";
            break;
        case 8:
            text += "| a | *b* |\n|:--|--:|\n| " + random_inline(random).substr(0, 8) + " | [[x]] |\n";
            break;
        case 9:
            text += random() % 2 ? "<div>\n<p>html</p>\n</div>\n" : "<!-- comment -->\n";
            break;
        case 10:
            text += random() % 2 ? "---\n" : "[^1]: " + random_inline(random) + "\n";
            break;
        default:
            text += random_inline(random) + "\n";
        }
    }
    // Some notes end without a line feed.
    if (random() % 5 == 0 && !text.empty())
        text.pop_back();
    if (random() % 8 == 0)
        replace_all(text, "\n", "\r\n");
    return text;
}

}

// Any note, however odd, must come back as it was read.
TEST(NoteRoundTripFragments, ComeBackAsRead)
{
    std::mt19937 random(20240501);
    for (int i = 0; i < 20000; ++i) {
        std::string const text = random_fragments(random);
        auto const model = note::markdown::parse(text);
        ASSERT_EQ(note::markdown::write(model), text) << test::model_text(model);
    }
}

// A parse for the text alone must give the blocks of the full model, kind, depth and
// text, whatever the note holds.
class NoteTextOnlyParse : public testing::TestWithParam<Sample> {
};

namespace {

testing::AssertionResult same_blocks_as_model(std::string const& markdown)
{
    auto const model = note::markdown::parse(markdown);
    auto const texts = note::markdown::parse_texts(markdown);
    bool same = texts.size() == model.blocks.size();
    for (std::size_t i = 0; same && i < texts.size(); ++i) {
        auto const& block = *model.blocks[i];
        same = texts[i].kind == block.kind && texts[i].depth == block.depth && texts[i].text == block.text;
    }
    if (same)
        return testing::AssertionSuccess();
    std::string read;
    for (auto const& text : texts)
        read += test::kind_text(text.kind) + " " + std::to_string(text.depth) + " \"" + text.text + "\"\n";
    return testing::AssertionFailure() << "for the note\n" << markdown << "\nthe model is\n" << test::model_text(model)
                                       << "\nthe text-only read is\n" << read;
}

}

TEST_P(NoteTextOnlyParse, GivesTheBlocksOfTheModel)
{
    EXPECT_TRUE(same_blocks_as_model(GetParam().markdown));
}

// The same over generated notes: odd mixes of markers, and notes as people write them.
TEST(NoteTextOnlyParseGenerated, GivesTheBlocksOfTheModel)
{
    struct Generator {
        std::string_view name;
        std::string (*make)(std::mt19937&);
        int count;
    };
    constexpr std::array<Generator, 2> GENERATORS { { { "fragments", random_fragments, 20000 }, { "notes", random_note, 4000 } } };
    for (auto const& generator : GENERATORS) {
        SCOPED_TRACE(generator.name);
        std::mt19937 random(20240601);
        for (int i = 0; i < generator.count; ++i)
            ASSERT_TRUE(same_blocks_as_model(generator.make(random))) << "note " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SpecExamples, NoteTextOnlyParse, testing::ValuesIn(spec_examples()), sample_name);
INSTANTIATE_TEST_SUITE_P(SpecExamplesCrlf, NoteTextOnlyParse, testing::ValuesIn(spec_examples_with_crlf()), sample_name);
INSTANTIATE_TEST_SUITE_P(Fixtures, NoteTextOnlyParse, testing::ValuesIn(fixtures()), sample_name);
namespace {

// A "!" typed at the end of the block whose text is `typed_in`.
struct TypingCase {
    char const* markdown;
    char const* typed_in;
    char const* written;
};

// Types into the model read from the case's note, and checks what is written and that
// it reads back as the model.
void expect_typing_writes(note::doc::DocModel& model, TypingCase const& c)
{
    auto const typed = std::find_if(model.blocks.begin(), model.blocks.end(), [&](auto const& block) { return block->text == c.typed_in; });
    ASSERT_NE(typed, model.blocks.end()) << test::model_text(model);
    auto& block = note::doc::block_mut(model.blocks, static_cast<std::size_t>(typed - model.blocks.begin()));
    block.text += '!';
    block.spans.back().len += 1;
    std::string const written = note::markdown::write(model);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(test::model_text(note::markdown::parse(written)), test::model_text(model)) << written;
}

void expect_typing_writes(std::span<TypingCase const> cases)
{
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto model = note::markdown::parse(c.markdown);
        expect_typing_writes(model, c);
    }
}

}

// Typing in one block of a note changes that block alone: every other block keeps its
// kind, marker, depth and text, and the blocks not touched are written as they were read.
TEST(NoteEditedRoundTrip, OtherBlocksKeepTheirShape)
{
    TypingCase const cases[] {
        { "Shopping:\n\n1. - apples\n   - pears\n2. - soap\n", "apples", "Shopping:\n\n1.\n   - apples!\n   - pears\n2. - soap\n" },
        { "1. - 2. step\n", "step", "1.\n   -\n     2. step!\n" },
        { "1) * 7) deep\n", "deep", "1)\n   *\n     7) deep!\n" },
        { "# T\n\n- 1. first\n- 1. second\n\ntext\n", "T", "# T!\n\n- 1. first\n- 1. second\n\ntext\n" },
        { "# T\n\n* 1.\n* 1.", "T", "# T!\n\n* 1.\n* 1." },
        // A nested item whose marker shares its line with more of the note is no line
        // of a marker alone, which would need a blank line above it.
        { "- a\n  - 1. b\n\ntext\n", "text", "- a\n  - 1. b\n\ntext!\n" },
        { "- a\n  - -\n\ntext\n", "text", "- a\n  - -\n\ntext!\n" },
        { "- a\n\t-\t\t\v\n\ntext\n", "text", "- a\n\t-\t\t\v\n\ntext!\n" },
        { "2.\n2. - >\n2.\n\ntext\n", "text", "2.\n2. - >\n2.\n\ntext!\n" },
        { "!\n\ta\n-|\n\ntext\n", "text", "!\n\ta\n-|\n\ntext!\n" },
        { "1. -\n\t\t-\n\t>\n\ntext\n", "text", "1. -\n\t\t-\n\t>\n\ntext!\n" },
        { "1. [ ] a\n2. [x] b\n", "a", "1. [ ] a!\n2. [x] b\n" },
        { "3) [ ] a\n", "a", "3) [ ] a!\n" },
        { "1. a\n\n<!-- -->\n\n1. b\n", "b", "1. a\n\n<!-- -->\n\n1. b!\n" },
        // An item read with a paragraph that was edited keeps its own Markdown.
        { "- *foo **bar** baz*\n\n  typed\n", "typed", "- *foo **bar** baz*\n\n  typed!\n" },
        { "- ~~a [link](/u) b~~\n\n  typed\n", "typed", "- ~~a [link](/u) b~~\n\n  typed!\n" },
        { "- ` a` and `b `\n\n  typed\n", "typed", "- ` a` and `b `\n\n  typed!\n" },
        { "- <https://e.com/\\[\\>\n\n  typed\n", "typed", "- <https://e.com/\\[\\>\n\n  typed!\n" },
    };
    expect_typing_writes(cases);
}

// The reader ends a line at a line feed, at a carriage return with a line feed and at
// a carriage return alone, and takes a form feed or a vertical tab for text. Read so,
// a note with any mix of them is its bytes again when unedited; typing in one block
// keeps every line's own ending, and the note reads back as the same blocks.
TEST(NoteEditedRoundTrip, OtherLinesKeepTheirEndings)
{
    TypingCase const cases[] {
        { "2. a\r2. b\n1. c\n2. d\n", "a", "2. a!\r2. b\n1. c\n2. d\n" },
        { "2. a\r2. b\n1. c\n2. d\n", "d", "2. a\r2. b\n1. c\n2. d!\n" },
        { "- a\r\n- b\r- c\n", "b", "- a\r\n- b!\r- c\n" },
        { "# T\r\rtext\r\nmore\r", "T", "# T!\r\rtext\r\nmore\r" },
        { "# T\r\rtext\r\nmore\r", "text\nmore", "# T\r\rtext\r\nmore!\r" },
        { "- [ ]\r  below\r", "below", "- [ ]\r  below!\r" },
        { "1. x\n\f\n- y\n", "x\n\f", "1. x\n\f!\n- y\n" },
        { "- \f\r- b\r", "\f", "- \f!\r- b\r" },
        { "a\n\f\n", "a\n\f", "a\n\f!\n" },
        { "> \v\r\rtext\r", "\v", "> \v!\r\rtext\r" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto model = note::markdown::parse(c.markdown);
        EXPECT_EQ(note::markdown::write(model), c.markdown);
        expect_typing_writes(model, c);
    }
}

// A wiki link or an image inside emphasis, a common shape of real notes: typing at the
// end of its block writes the block anew, and it reads back with the same links and
// styles, whatever stands right after the link.
TEST(NoteEditedRoundTrip, LinksInsideEmphasisKeepTheirStyles)
{
    struct Case {
        char const* markdown;
        char const* written;
    };
    Case const cases[] {
        { "Open **[[Settings]]** and **General** now.\n", "Open **[[Settings]]** and **General** now. ok\n" },
        { "Open *[[Settings]]* now.\n", "Open *[[Settings]]* now. ok\n" },
        { "See **[[Settings|the settings]]** here.\n", "See **[[Settings|the settings]]** here. ok\n" },
        { "Click the **[[Settings]]**-icon.\n", "Click the **[[Settings]]**-icon. ok\n" },
        { "Look: **![[image.png]]**\n", "Look: **![[image.png]]** ok\n" },
        { "[[Credits#Translators|our team]] and **[[Settings]]**\n", "[[Credits#Translators|our team]] and **[[Settings]]** ok\n" },
        { "~~[[Old]]~~ and ***[[Both]]***\n", "~~[[Old]]~~ and ***[[Both]]*** ok\n" },
        { "**See [[Settings]]** now\n", "**See [[Settings]]** now ok\n" },
        { "- **[[Settings]]**\n  and *[[More|more]]*\n", "- **[[Settings]]**\n  and *[[More|more]]* ok\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto model = note::markdown::parse(c.markdown);
        auto& block = note::doc::block_mut(model.blocks, 0);
        block.text += " ok";
        note::doc::Span typed;
        typed.len = 3;
        block.spans.push_back(typed);
        note::doc::Span::normalize(block);
        std::string const written = note::markdown::write(model);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(test::model_text(note::markdown::parse(written)), test::model_text(model)) << written;
    }
}

// A link whose destination begins with "[[" stays a link of its own when its block is
// written anew, not the wiki link its target would otherwise spell.
TEST(NoteEditedRoundTrip, ALinkToADoubleBracketStaysALink)
{
    for (std::string_view const markdown : { "See [the list]([[x) now.\n", "[two\nlines]([[)\n", "**[b]([[y)**\n" }) {
        SCOPED_TRACE(markdown);
        auto const model = note::markdown::parse(markdown);
        std::string const written = note::markdown::write(test::without_memos(model));
        EXPECT_EQ(written.find("[["), std::string::npos) << written;
        auto const back = note::markdown::parse(written);
        ASSERT_EQ(back.blocks.size(), model.blocks.size()) << written;
        EXPECT_EQ(test::model_text(back), test::model_text(model)) << written;
    }
}

// A block whose text opens with white space holding a line break (inside a link, where
// the reader keeps it) is written from its first solid text, as it reads back.
TEST(NoteEditedRoundTrip, ALineBreakBeforeAnyTextOpensNoEmptyLine)
{
    struct Case {
        char const* markdown;
        char const* written;
    };
    Case const cases[] {
        { "[\t\nx](a)\n", "[x](a)\n" },
        { "> [\t\n> x](a)\n", "> [x](a)\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(note::markdown::write(test::without_memos(note::markdown::parse(c.markdown))), c.written);
    }
}

// Two wiki links to one note with only white space between them stay two links when
// their block is written anew; a label of one link keeps its own white space.
TEST(NoteEditedRoundTrip, WikiLinksToOneNoteApartStayTwo)
{
    struct Case {
        char const* markdown;
        char const* written;
    };
    Case const cases[] {
        { "x[[P]]\n[[P]]\n", "x[[P]]\n[[P]]\n" },
        { "`\t`[[P]] [[P]]\n", "`\t`[[P]] [[P]]\n" },
        { "- [ ]\n`\t`[[P]]\n[[P]]\n", "- [ ]\n\n`\t`[[P]]\n[[P]]\n" },
        { "**[[P]]** [[P]]\n", "**[[P]]** [[P]]\n" },
        { "[[P|a b]] and [[P|a *b* *c*]]\n", "[[P|a b]] and [[P|a *b* *c*]]\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto const model = test::without_memos(note::markdown::parse(c.markdown));
        std::string const written = note::markdown::write(model);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(test::model_text(note::markdown::parse(written)), test::model_text(model)) << written;
    }
}

// A note whose lines end in carriage returns and line feeds, or in carriage returns
// alone, keeps them on the lines written anew: edited blocks, and the separators of
// blocks made by an edit.
TEST(NoteEditedRoundTrip, EditedLinesTakeTheNoteLineEnding)
{
    TypingCase const cases[] {
        { "# T\r\n\r\nfirst\r\nsecond\r\n\r\n- a\r\n- b\r\n", "first\nsecond", "# T\r\n\r\nfirst\r\nsecond!\r\n\r\n- a\r\n- b\r\n" },
        { "- a\r\n- b\r\n", "a", "- a!\r\n- b\r\n" },
        { "- a\r\n- b", "b", "- a\r\n- b!" },
        { "> a\r\n> b\r\n", "a\nb", "> a\r\n> b!\r\n" },
        { "a\rb\r\rc\r", "a\nb", "a\rb!\r\rc\r" },
    };
    expect_typing_writes(cases);
    auto model = note::markdown::parse("one two\r\n\r\nthree\r\n");
    model.split_block(0, 3);
    EXPECT_EQ(note::markdown::write(model), "one\r\n\r\ntwo\r\n\r\nthree\r\n");
}

// A code span across a line break keeps the break where the author put it when
// its paragraph is typed into, on the span's lines and on others; so do the other
// shapes of the paragraph that a block written anew would change (underscores, a
// collapsed reference link). Each line but the one typed into keeps its bytes.
TEST(NoteEditedRoundTrip, CodeSpansKeepTheirLineBreaks)
{
    // Each "^" is a place typed at, one at a time: at a line's end, at the block's end,
    // before a span.
    std::string_view const notes[] = {
        "Build it.^\nthen run `tool build\n--release` to finish.^\n",
        "Build it.^\nuse ``a ` b\nc`` here^\n",
        "Build it.^\r\nrun `tool build\r\n--release` ok^\r\n",
        "> Build it.^\n> run `tool build\n> --release` ok^\n",
        "- Build it.^\n  run `tool\n  build` ok^\n- next\n",
        "Build it with _care_ now^\nand [Guide][], then run `tool build\n--release` to finish.^\n\n[Guide]: https://e.com/guide\n",
        "Build^ `a\nb` and `c\nd`.^\n",
    };
    auto const without_marks = [](std::string_view text, std::size_t keep) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] != '^' || i == keep)
                out += text[i];
        return out;
    };
    for (std::string_view const marked : notes) {
        std::string const markdown = without_marks(marked, std::string_view::npos);
        auto const model = note::markdown::parse(markdown);
        for (std::size_t at = marked.find('^'); at != std::string_view::npos; at = marked.find('^', at + 1)) {
            SCOPED_TRACE(without_marks(marked, at));
            // Where the place lies in the block's text: the mark read as text.
            auto const with_mark = note::markdown::parse(without_marks(marked, at));
            std::uint64_t const offset = with_mark.blocks[0]->text.find('^');
            ASSERT_NE(offset, std::string::npos);
            auto edited = model;
            auto const& block = *model.blocks[0];
            edited.insert_text(0, offset, " Z", note::doc::style_at(block.spans, offset));
            std::string const written = note::markdown::write(edited);
            std::string typed = without_marks(marked, at);
            typed.replace(typed.find('^'), 1, " Z");
            EXPECT_EQ(test::lines_of(written), test::lines_of(typed));
            EXPECT_EQ(test::model_text(note::markdown::parse(written)), test::model_text(edited)) << written;
        }
    }
}

// A nested item read indented by tabs is written anew with them, as is a new item of
// its list, where the tabs place it in the same list.
TEST(NoteEditedRoundTrip, TabIndentedItemsKeepTheirTabs)
{
    TypingCase const cases[] {
        { "- a\n\t- b\n\t\t- c\n", "c", "- a\n\t- b\n\t\t- c!\n" },
        { "- a\n\t- b\n\t\t- c\n", "b", "- a\n\t- b!\n\t\t- c\n" },
        { "1. a\n\t1. b\n", "b", "1. a\n\t1. b!\n" },
        { "- [ ] a\n\t- [x] b\n", "b", "- [ ] a\n\t- [x] b!\n" },
    };
    expect_typing_writes(cases);
    auto model = note::markdown::parse("- a\n\t- bc\n");
    model.split_block(1, 1);
    EXPECT_EQ(note::markdown::write(model), "- a\n\t- b\n\t- c\n");
}
