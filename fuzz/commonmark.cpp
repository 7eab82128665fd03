// libFuzzer entry for the Markdown event parser and its HTML writer: every range
// lies inside the text and inside the element around it, and starts and ends pair up.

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

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto all = commonmark::Options::notes();
    all.alerts = true;
    check_stream(text, commonmark::Options {});
    check_stream(text, all);
    (void)commonmark::html::render(text, all);
    return 0;
}
