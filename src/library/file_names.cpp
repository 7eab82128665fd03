#include "library/file_names.hpp"

#include "storage/storage.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

namespace library {

namespace {

constexpr std::size_t LONGEST_NAME = 80;
constexpr std::string_view UNTITLED = "Untitled";

bool is_forbidden(char32_t c)
{
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return true;
    default:
        return false;
    }
}

std::string candidate_name(std::string_view stem, std::string_view extension, unsigned number)
{
    std::string name(stem);
    if (number > 1)
        name += " " + std::to_string(number);
    if (!extension.empty()) {
        name += '.';
        name += extension;
    }
    return name;
}

Path first_free(Path const& folder, std::string_view stem, std::string_view extension, std::optional<Path> const& own_path, unsigned& number)
{
    for (;; ++number) {
        auto candidate = folder / candidate_name(stem, extension, number);
        if (!storage::metadata(candidate))
            return candidate;
        if (own_path && same_resolved_path(*own_path, candidate))
            return candidate;
    }
}

}

std::string file_name_from_title(std::string_view title)
{
    // Replace and collapse in one pass: a white-space or control character only marks
    // that a single space is due before the next kept character.
    std::u32string chars;
    bool space_due = false;
    for (std::size_t offset = 0; offset < title.size();) {
        char32_t c = unicode::decode_utf8(title, offset);
        if (is_forbidden(c))
            c = '-';
        if (unicode::is_bidi_control(c))
            continue;
        if (unicode::is_control(c) || unicode::is_white_space(c)) {
            space_due = true;
            continue;
        }
        // Leading dots and spaces go, in any mix.
        if (chars.empty() && c == '.') {
            space_due = false;
            continue;
        }
        if (space_due && !chars.empty())
            chars += U' ';
        space_due = false;
        chars += c;
    }
    if (chars.size() > LONGEST_NAME)
        chars.resize(LONGEST_NAME);
    while (!chars.empty() && chars.back() == U' ')
        chars.pop_back();
    if (chars.empty())
        return std::string(UNTITLED);
    std::string name;
    for (char32_t c : chars)
        unicode::append_utf8(name, c);
    return name;
}

std::optional<Path> path_below(Path const& path, Path const& folder)
{
    auto it = path.begin();
    for (auto const& part : folder) {
        if (it == path.end() || *it != part)
            return std::nullopt;
        ++it;
    }
    Path rest;
    for (; it != path.end(); ++it)
        rest /= *it;
    return rest;
}

bool same_resolved_path(Path const& a, Path const& b)
{
    std::error_code error;
    auto resolved_a = std::filesystem::canonical(a, error);
    if (error)
        return false;
    auto resolved_b = std::filesystem::canonical(b, error);
    return !error && resolved_a == resolved_b;
}

Path unique_path(Path const& folder, std::string_view stem, std::string_view extension, std::optional<Path> const& own_path)
{
    unsigned number = 1;
    return first_free(folder, stem, extension, own_path, number);
}

std::string title_from_path(Path const& path)
{
    auto name = path.filename().native();
    if (name.empty() || name == "." || name == "..")
        return std::string(UNTITLED);
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0)
        name.resize(dot);
    return unicode::from_utf8_lossy(name);
}

std::string shown_title(Path const& path)
{
    std::string title = title_from_path(path);
    std::string shown;
    shown.reserve(title.size());
    for (std::size_t i = 0; i < title.size();) {
        std::size_t const start = i;
        char32_t const c = unicode::decode_utf8(title, i);
        if (unicode::is_bidi_control(c))
            unicode::append_utf8(shown, unicode::REPLACEMENT_CHARACTER);
        else
            shown.append(title, start, i - start);
    }
    return shown;
}

std::string extension_from_path(Path const& path)
{
    auto name = path.filename().native();
    auto dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0)
        return {};
    return unicode::from_utf8_lossy(std::string_view(name).substr(dot + 1));
}

base::Result<Path, base::IoError> create_at_unique_path(Path const& folder, std::string_view stem, std::string_view extension, CreateAt const& create)
{
    unsigned number = 1;
    for (;; ++number) {
        auto candidate = first_free(folder, stem, extension, std::nullopt, number);
        auto created = create(candidate);
        if (created)
            return candidate;
        if (created.error().kind != base::IoErrorKind::AlreadyExists)
            return base::Err { std::move(created).error() };
    }
}

base::Result<Path, base::IoError> move_to_free_name(Path const& path, Path const& folder, std::string_view stem, std::string_view extension)
{
    auto target = unique_path(folder, stem, extension, path);
    if (target == path)
        return target;
    if (same_resolved_path(path, target)) {
        std::error_code error;
        std::filesystem::rename(path, target, error);
        if (error)
            return base::Err { base::IoError::from_errno(error.value()) };
        return target;
    }
    return create_at_unique_path(folder, stem, extension, [&](Path const& candidate) { return storage::rename_without_replacing(path, candidate); });
}

}
