#include "import/readers.hpp"
#include "import/xml.hpp"

namespace import_ {

namespace {

enum Code : std::uint8_t { OUTLINE = 0, BODY = 1, HEAD = 2, TITLE = 3, OTHER = 4 };

}

MapResult read_opml(std::string_view content, std::string title)
{
    constexpr auto FORMAT = ImportFormat::Opml;
    std::vector<std::uint8_t> stack;
    std::uint64_t depth = 0;
    bool body_seen = false;
    std::string head_title;
    std::vector<OutlineItem> items;
    auto fault = xml::read_document(content, FORMAT, "opml", [&](xml::Event const& event) -> base::Result<xml::Step, std::string> {
        switch (event.kind) {
        case xml::EventKind::Start: {
            auto name = event.local_name();
            if (stack.empty()) {
                stack.push_back(OTHER);
            } else if (stack.size() == 1) {
                if (name == "body") {
                    body_seen = true;
                    stack.push_back(BODY);
                } else {
                    stack.push_back(name == "head" ? HEAD : OTHER);
                }
            } else if (stack.back() == HEAD) {
                stack.push_back(name == "title" ? TITLE : OTHER);
            } else if ((stack.back() == BODY || stack.back() == OUTLINE) && name == "outline") {
                auto label = event.attribute("text");
                if (!label)
                    label = event.attribute("title");
                items.push_back(OutlineItem { xml::clean_text(label.value_or(std::string())), depth, false, ALTERNATE_SIDE });
                ++depth;
                stack.push_back(OUTLINE);
            } else {
                stack.push_back(OTHER);
            }
            break;
        }
        case xml::EventKind::End:
            if (stack.back() == OUTLINE)
                --depth;
            stack.pop_back();
            break;
        case xml::EventKind::Text:
            if (!stack.empty() && stack.back() == TITLE)
                head_title += event.text;
            break;
        case xml::EventKind::Eof:
            break;
        }
        return xml::Step::Next;
    });
    if (fault)
        return base::Err { std::move(*fault) };
    if (!body_seen)
        return base::Err { ImportError::invalid(FORMAT, "it has no <body>") };
    if (items.empty())
        return base::Err { ImportError::no_topics() };
    auto cleaned = xml::clean_text(head_title);
    return map_from_outline(std::move(items), cleaned.empty() ? std::move(title) : std::move(cleaned));
}

}
