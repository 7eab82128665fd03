#pragma once

// A todo as a note's scan gives it, for the tests of the Todos lists.

#include "library/todos.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test {

inline library::todos::Todo todo(std::string text, std::size_t mark, std::vector<std::string> tags = {}, bool checked = false, char const* heading = nullptr)
{
    library::todos::Todo t;
    t.text_lower = text;
    t.text = std::move(text);
    t.mark = mark;
    t.index = mark;
    t.tags = std::move(tags);
    t.checked = checked;
    if (heading)
        t.heading = std::make_shared<std::string const>(heading);
    return t;
}

}
