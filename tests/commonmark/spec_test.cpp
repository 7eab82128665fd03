// Every example of the CommonMark specification (0.31.2), rendered with no extension.

#include "commonmark/html.hpp"
#include "commonmark/html_normalize.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct Example {
    std::string section;
    // Counts from 1 over the whole specification and does not restart at each section.
    size_t number = 0;
    std::string markdown;
    std::string html;
};

std::string replace_all(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on after the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, since an empty string is found at every position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Reads the examples from the specification's text: each sits between a fence line ending
// in "example" and a closing fence, with a "." line between the Markdown and the HTML.
std::vector<Example> load_examples()
{
    auto path = test::source_dir() / "third_party/npm/node_modules/commonmark-spec/spec.txt";
    std::ifstream file(path);
    std::vector<Example> examples;
    std::string line;
    std::string section;
    enum class In { Prose, Markdown, Html } in = In::Prose;
    Example current;
    // Long enough that the shorter code fences inside examples count as content, not as the end of
    // the example.
    static constexpr std::string_view FENCE = "````````````````````````````````";
    while (std::getline(file, line)) {
        if (in == In::Prose) {
            if (line.starts_with(FENCE) && line.ends_with("example")) {
                // An example joins the list at its closing fence, so size() + 1 is its number: the
                // first one gets 1.
                current = Example {section, examples.size() + 1, {}, {}};
                in = In::Markdown;
            } else if (line.starts_with("#")) {
                // Takes the text after the first space, "## Tabs" giving "Tabs". Headings are
                // looked for in prose alone, because a Markdown sample may start with "#" too.
                section = line.substr(line.find(' ') + 1);
            }
        } else if (in == In::Markdown) {
            if (line == ".")
                in = In::Html;
            else
                current.markdown += line + "\n";
        } else {
            if (line.starts_with(FENCE)) {
                // These bytes are the UTF-8 form of U+2192, the arrow with which the specification
                // makes tabs visible.
                current.markdown = replace_all(current.markdown, "\xE2\x86\x92", "\t");
                current.html = replace_all(current.html, "\xE2\x86\x92", "\t");
                examples.push_back(current);
                in = In::Prose;
            } else {
                current.html += line + "\n";
            }
        }
    }
    return examples;
}

std::vector<Example> const& examples()
{
    // Loaded on the first call, so the list is ready even when the suite below asks for it during
    // static initialization.
    static std::vector<Example> const all = load_examples();
    return all;
}

class CommonmarkSpec : public testing::TestWithParam<Example> { };

TEST_P(CommonmarkSpec, RendersAsExpected)
{
    Example const& example = GetParam();
    std::string html = commonmark::html::render(example.markdown);
    EXPECT_EQ(test::normalize_html(html), test::normalize_html(example.html)) << "Markdown:\n" << example.markdown;
}

std::string example_name(testing::TestParamInfo<Example> const& info)
{
    // GoogleTest takes only letters, digits and underscores in these names and needs them unique.
    // The number tells apart examples of one section: "Tabs_1", "Tabs_2".
    std::string name;
    for (char c : info.param.section)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name + "_" + std::to_string(info.param.number);
}

INSTANTIATE_TEST_SUITE_P(Examples, CommonmarkSpec, testing::ValuesIn(examples()), example_name);

TEST(CommonmarkSpecCount, EveryExamplePasses)
{
    size_t passed = 0;
    for (auto const& example : examples())
        if (test::normalize_html(commonmark::html::render(example.markdown)) == test::normalize_html(example.html))
            ++passed;
    std::printf("CommonMark examples passed: %zu of %zu\n", passed, examples().size());
    // load_examples() returns an empty list when the file cannot be opened. Without this fixed
    // count, zero passed of zero would look like success.
    EXPECT_EQ(examples().size(), 652u);
    EXPECT_EQ(passed, examples().size());
}

} // namespace
