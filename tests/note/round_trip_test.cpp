#include "note/markdown.hpp"

#include "model_text.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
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
INSTANTIATE_TEST_SUITE_P(Fixtures, NoteRoundTrip, testing::ValuesIn(fixtures()), sample_name);

// Once every block of a real note has been edited, the note is written in the
// canonical form, which must read back as the same blocks, and stay as it is.
class NoteCanonicalRoundTrip : public testing::TestWithParam<Sample> {
};

TEST_P(NoteCanonicalRoundTrip, ReadsBackTheSameBlocks)
{
    auto const edited = test::without_memos(note::markdown::parse(GetParam().markdown));
    std::string const written = note::markdown::write(edited);
    auto const reread = note::markdown::parse(written);
    EXPECT_EQ(test::model_text(reread), test::model_text(edited)) << written;
    EXPECT_EQ(note::markdown::write(test::without_memos(reread)), written);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NoteCanonicalRoundTrip, testing::ValuesIn(fixtures()), sample_name);

TEST(NoteRoundTripSamples, AreAllThere)
{
    EXPECT_EQ(spec_examples().size(), 652u);
    EXPECT_FALSE(fixtures().empty());
}

}

// Arbitrary mixes of Markdown's marker characters, lines and indentation: any
// note, however odd, must come back as it was read. (A note of only white space
// is read as blank lines and comes back as line feeds alone.)
TEST(NoteRoundTripFragments, ComeBackAsRead)
{
    constexpr std::array<std::string_view, 40> FRAGMENTS { "-", " ", "\n", "\n\n", "*", "_", "[", "]", "(", ")", "#", ">",
        "`", "```", "~", "1.", "2)", "[ ]", "[x]", "|", "---", "a", "word", "\t", "  ", "<", "!", "[[", "]]", "\\", "&",
        "\r\n", "    ", "[^1]", ":", "**", "~~", "<div>", "===", "[^1]: x\n" };
    std::mt19937 random(20240501);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (std::size_t n = random() % 24; n > 0; --n)
            text += FRAGMENTS[random() % FRAGMENTS.size()];
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        auto const model = note::markdown::parse(text);
        ASSERT_EQ(note::markdown::write(model), text) << test::model_text(model);
    }
}

// A parse for the text alone must give the blocks of the full model, kind, depth and
// text, whatever the note holds.
class NoteTextOnlyParse : public testing::TestWithParam<Sample> {
};

TEST_P(NoteTextOnlyParse, GivesTheBlocksOfTheModel)
{
    auto const& markdown = GetParam().markdown;
    auto const model = note::markdown::parse(markdown);
    auto const texts = note::markdown::parse_texts(markdown);
    ASSERT_EQ(texts.size(), model.blocks.size()) << test::model_text(model);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].kind, model.blocks[i]->kind);
        EXPECT_EQ(texts[i].depth, model.blocks[i]->depth);
        EXPECT_EQ(texts[i].text, model.blocks[i]->text);
    }
}

INSTANTIATE_TEST_SUITE_P(SpecExamples, NoteTextOnlyParse, testing::ValuesIn(spec_examples()), sample_name);
INSTANTIATE_TEST_SUITE_P(SpecExamplesCrlf, NoteTextOnlyParse, testing::ValuesIn(spec_examples_with_crlf()), sample_name);
INSTANTIATE_TEST_SUITE_P(Fixtures, NoteTextOnlyParse, testing::ValuesIn(fixtures()), sample_name);
