/*
 * Rewrites HTML in one pass from left to right, taking a whole tag or a single character at each
 * step. Tags are written anew from their lower-case name, and that name also decides whether they
 * count as block tags. White space outside pre isn't written when met but remembered as one owed
 * space, which the next output either writes or drops.
 */
#include "commonmark/html_normalize.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace test {

namespace {

// The size must equal the number of names: a spare slot would be an empty string, which matches
// the empty name that tag_name gives for "</>".
constexpr std::array<std::string_view, 30> BLOCK_TAGS = {"blockquote", "body", "dd", "div", "dl", "dt",
    "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "html", "li", "ol", "p", "pre", "section",
    "table", "tbody", "td", "tfoot", "th", "thead", "title", "tr", "ul", "br"};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Expects the "<" at index 0. "</H2 >" gives "h2".
std::string tag_name(std::string_view tag)
{
    size_t i = 1;
    if (i < tag.size() && tag[i] == '/')
        ++i;
    std::string name;
    while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])) != 0))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i++])));
    return name;
}

bool is_block(std::string_view tag)
{
    std::string name = tag_name(tag);
    return std::find(BLOCK_TAGS.begin(), BLOCK_TAGS.end(), name) != BLOCK_TAGS.end();
}

} // namespace

std::string normalize_html(std::string_view html)
{
    std::string out;
    bool last_block = true; // at the start, as after a block tag
    int pre_depth = 0;
    bool pending_space = false;
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] == '<' && i + 1 < html.size() && (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/')) {
            size_t end = html.find('>', i);
            // An unclosed tag takes the rest of the text, and i then lands on html.size(), ending
            // the loop.
            if (end == std::string_view::npos)
                end = html.size() - 1;
            std::string_view tag = html.substr(i, end - i + 1);
            bool block = is_block(tag);
            std::string name = tag_name(tag);
            // "a <em>" keeps its space, "a <p>" loses it.
            if (!block && pending_space)
                out.push_back(' ');
            pending_space = false;
            bool closing = tag[1] == '/';
            out.push_back('<');
            if (closing)
                out.push_back('/');
            out.append(name);
            // Lower-casing keeps the length, so the name's size also measures the source: in "</P
            // >" the rest starts at 2 + 1.
            std::string_view rest = tag.substr((closing ? 2 : 1) + name.size());
            bool void_element = name == "br" || name == "hr" || name == "img" || name == "input";
            if (void_element && rest.ends_with("/>")) {
                rest.remove_suffix(2);
                while (rest.ends_with(' '))
                    rest.remove_suffix(1);
                out.append(rest);
                out.push_back('>');
            } else {
                out.append(rest);
            }
            if (name == "pre")
                pre_depth += closing ? -1 : 1;
            last_block = block;
            i = end + 1;
            continue;
        }
        char c = html[i];
        if (pre_depth == 0 && is_space(c)) {
            if (!last_block)
                pending_space = true;
            ++i;
            continue;
        }
        // A space still owed when the text ends is never written, which trims the end.
        if (pending_space)
            out.push_back(' ');
        pending_space = false;
        out.push_back(c);
        last_block = false;
        ++i;
    }
    return out;
}

} // namespace test
