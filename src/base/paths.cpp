/*
 * Compares, counts and hashes paths by walking their text one component at a time, and makes paths
 * absolute and clean. One splitter, Components, lies under the order, equality, prefix test, depth
 * and hash, so they agree on what a component is; its template flag decides whether a backslash
 * separates too. Equality and prefix tests share match, for the platform's rule and for the
 * Windows one. Only the two normal functions ask the file system anything.
 */
#include "base/paths.hpp"

#include "base/ascii.hpp"

#include <filesystem>
#include <functional>

namespace base::paths {

namespace {

// Walks the components of a path's text. The root (a leading separator) is one
// component of its own; empty names and "." after the first component are skipped.
template<bool WINDOWS>
class Components {
public:
    explicit Components(std::string_view text)
        : m_text(text)
    {
    }

    // The next component, or false at the end.
    bool next(std::string_view& out)
    {
        while (m_at < m_text.size()) {
            // Only the start of the text can be a root, since later separators are swallowed
            // behind each name: "//a///b/" gives "/", "a", "b".
            if (m_first && is_separator(m_text[m_at])) {
                // The root: every leading separator together.
                m_first = false;
                while (m_at < m_text.size() && is_separator(m_text[m_at]))
                    ++m_at;
                // A fixed "/" stands for the root however it was written, so "//a" equals "/a".
                out = std::string_view("/");
                return true;
            }
            auto start = m_at;
            while (m_at < m_text.size() && !is_separator(m_text[m_at]))
                ++m_at;
            auto name = m_text.substr(start, m_at - start);
            while (m_at < m_text.size() && is_separator(m_text[m_at]))
                ++m_at;
            bool first = m_first;
            m_first = false;
            // A leading "." is kept, so "./a" and "a" differ while "a/./b" equals "a/b".
            if (name.empty() || (name == "." && !first))
                continue;
            out = name;
            m_was_first = first;
            return true;
        }
        return false;
    }

    // The component last given was the first of the path.
    bool was_first() const { return m_was_first; }

private:
    static bool is_separator(char c) { return c == '/' || (WINDOWS && c == '\\'); }

    // A view, so the path's text must outlive the walk and the names it hands out.
    std::string_view m_text;
    std::size_t m_at { 0 };
    bool m_first { true };
    bool m_was_first { false };
};

bool is_drive(std::string_view name)
{
    return name.size() == 2 && name[1] == ':' && is_ascii_letter(name[0]);
}

template<bool WINDOWS>
bool same_component(std::string_view a, std::string_view b, bool first)
{
    // Drive case is ignored only where both names open their paths: "D:/a" matches "d:/a", but
    // "x/D:" and "x/d:" differ.
    if (WINDOWS && first && is_drive(a) && is_drive(b))
        return ascii_lower(a[0]) == ascii_lower(b[0]);
    return a == b;
}

// Compares the components of both texts; `prefix`: true as soon as `folder` runs out.
template<bool WINDOWS>
bool match(std::string_view path, std::string_view folder, bool prefix)
{
    Components<WINDOWS> left(path);
    Components<WINDOWS> right(folder);
    std::string_view a;
    std::string_view b;
    while (true) {
        bool has_a = left.next(a);
        bool has_b = right.next(b);
        // With folder used up, a prefix test succeeds, while equality also needs path to be used
        // up. An empty folder is therefore a prefix of every path.
        if (!has_b)
            return prefix || !has_a;
        if (!has_a)
            return false;
        if (!same_component<WINDOWS>(a, b, left.was_first() && right.was_first()))
            return false;
    }
}

}

std::weak_ordering compare(Path const& a, Path const& b)
{
    Components<false> left(a.native());
    Components<false> right(b.native());
    std::string_view x;
    std::string_view y;
    while (true) {
        bool has_x = left.next(x);
        bool has_y = right.next(y);
        // The path that ends first sorts first, so "/a" comes before "/a/b"; when both end
        // together they are equivalent.
        if (!has_x || !has_y)
            return has_x <=> has_y;
        // Comparing names instead of whole texts keeps a folder's contents together: "a/b" sorts
        // before "a-b", although '-' is a smaller byte than '/'.
        if (auto order = x.compare(y); order != 0)
            return order <=> 0;
    }
}

bool same(Path const& a, Path const& b)
{
    return match<false>(a.native(), b.native(), false);
}

bool starts_with(Path const& path, Path const& folder)
{
    return match<false>(path.native(), folder.native(), true);
}

std::size_t depth(Path const& path)
{
    Components<false> parts(path.native());
    std::string_view part;
    std::size_t count = 0;
    while (parts.next(part))
        ++count;
    return count;
}

std::size_t hash(Path const& path)
{
    Components<false> parts(path.native());
    std::string_view part;
    std::size_t seed = 0;
    // The seed so far is mixed into each step, so the order of names counts. Hashing components
    // and not the raw text is what gives "a//b" and "a/b" one hash, as same requires.
    while (parts.next(part))
        seed ^= std::hash<std::string_view>()(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

Path normal(Path const& path, Path const& working_folder)
{
    if (path.empty())
        return path;
    auto const whole = path.is_absolute() ? path : working_folder / path;
    Path clean = whole.root_path();
    for (auto const& part : whole.relative_path()) {
        // A trailing separator shows up as an empty last part.
        if (part.empty() || part == ".")
            continue;
        if (part != "..") {
            clean /= part;
            continue;
        }
        if (!clean.has_relative_path())
            continue; // ".." at the root is the root
        // Past a linked folder ".." leads beside the link's target, which only the file
        // system knows, so it stays.
        std::error_code error;
        // A clean path that already ends in ".." kept it because of a link, so the next ".." must
        // be added and not cancel it. A name whose status cannot be read counts as no link and is
        // removed: "/w/dir/../x" gives "/w/x", but stays whole if dir is a link.
        if (clean.filename() == ".." || std::filesystem::is_symlink(std::filesystem::symlink_status(clean, error)))
            clean /= part;
        else
            clean = clean.parent_path();
    }
    return clean;
}

Path normal(Path const& path)
{
    std::error_code error;
    auto here = std::filesystem::current_path(error);
    // When the working folder cannot be read, a relative path is joined to an empty one and stays
    // relative.
    return normal(path, error ? Path() : here);
}

namespace windows {

bool same(std::string_view a, std::string_view b)
{
    return match<true>(a, b, false);
}

bool starts_with(std::string_view path, std::string_view folder)
{
    return match<true>(path, folder, true);
}

}

}
