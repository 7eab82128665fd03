#pragma once

// An editor over a small map read from its file text, laid out with the fake
// measurer, and the map's file text with its node keys named n1, n2, ... in
// the order they first appear, so expected texts do not depend on drawn keys.

#include "../layout/fake_measurer.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

namespace test {

inline mindmap::Map read_fixture(std::string_view text)
{
    auto read = mindmap::read_map(text);
    if (!read) {
        ADD_FAILURE() << read.error().message();
        return mindmap::Map::from_main_topic("broken fixture");
    }
    return std::move(*read);
}

inline std::string file_text(mindmap::Map const& map)
{
    std::string text = mindmap::serialize_map(map);
    std::map<std::string, std::string> names;
    std::regex key("\"([0-9a-z]{8})\"");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
        auto const& match = *it;
        out.append(last, match[0].first);
        auto [entry, added] = names.try_emplace(match[1].str(), "n" + std::to_string(names.size() + 1));
        out += '"' + entry->second + '"';
        last = match[0].second;
    }
    out.append(last, text.cend());
    return out;
}

struct EditorFixture {
    explicit EditorFixture(std::string_view text = R"({"version":1,"nodes":[{"id":"00000001","text":"Main"}]})")
        : editor(read_fixture(text), std::nullopt, std::nullopt, std::make_shared<FakeMeasurer>())
    {
    }

    mindmap::NodeId id_of(std::string_view text) const
    {
        std::optional<mindmap::NodeId> found;
        editor.map.walk([&](mindmap::NodeId id, std::size_t) {
            if (editor.map.node(id).text != text)
                return mindmap::Walk::Into;
            found = id;
            return mindmap::Walk::Stop;
        });
        if (!found)
            ADD_FAILURE() << "no node " << text;
        return found.value_or(0);
    }

    std::string text() const { return file_text(editor.map); }

    mindmap::editor::MapEditor editor;
};

// Main with A (right), B (left), C (right); A has A1 and A2.
inline constexpr std::string_view SMALL_MAP = R"({"version":1,"nodes":[
{"id":"00000001","text":"Main"},
{"id":"00000002","parent":"00000001","text":"A","side":"right","color":0},
{"id":"00000003","parent":"00000002","text":"A1"},
{"id":"00000004","parent":"00000002","text":"A2"},
{"id":"00000005","parent":"00000001","text":"B","side":"left","color":1},
{"id":"00000006","parent":"00000001","text":"C","side":"right","color":2}
]})";

}
