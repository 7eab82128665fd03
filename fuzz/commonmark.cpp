// libFuzzer entry for the Markdown event parser and its HTML writer, under the mix of
// extensions the input's first byte names: every range lies inside the text and inside
// the element around it, and starts and ends pair up.

#include "commonmark/commonmark.hpp"
#include "commonmark/html.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void check_stream(std::string_view text, commonmark::Options options)
{
    commonmark::Parser parser(text, options);
    std::vector<commonmark::Event> open;
    while (auto const* event = parser.advance()) {
        if (event->range.start > event->range.end || event->range.end > text.size())
            __builtin_trap();
        bool const end = event->kind == commonmark::EventKind::End;
        if (!open.empty() && !end && (event->range.start < open.back().range.start || event->range.end > open.back().range.end))
            __builtin_trap();
        if (event->kind == commonmark::EventKind::Start) {
            open.push_back(*event);
        } else if (end) {
            if (open.empty() || open.back().tag != event->tag || !(open.back().range == event->range))
                __builtin_trap();
            open.pop_back();
        }
    }
    if (!open.empty())
        __builtin_trap();
}

// The first byte picks the extensions, a bit each, so that every mix is fuzzed; the
// rest is the text.
commonmark::Options options_of(std::uint8_t bits)
{
    commonmark::Options options;
    options.tables = bits & 1u;
    options.footnotes = bits & 2u;
    options.strikethrough = bits & 4u;
    options.task_lists = bits & 8u;
    options.metadata_blocks = bits & 16u;
    options.wiki_links = bits & 32u;
    options.alerts = bits & 64u;
    return options;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto const options = options_of(data[0]);
    std::string_view text(reinterpret_cast<char const*>(data) + 1, size - 1);
    check_stream(text, options);
    (void)commonmark::html::render(text, options);
    return 0;
}
