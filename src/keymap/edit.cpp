/*
 * Edits a caller's list of sections in place, by keys within one exact context or by action name.
 * Setting builds on removing, so keys set here end with a single entry in their context, and
 * removal finishes by dropping the sections without bindings.
 */
#include "keymap/edit.hpp"

#include <algorithm>

namespace keymap {

namespace {

void drop_empty_sections(std::vector<file::Section>& sections)
{
    std::erase_if(sections, [](file::Section const& s) { return s.bindings.empty(); });
}

}

void apply_edit(KeymapEdit const& edit, std::vector<file::Section>& sections)
{
    auto const keys = format_keys(edit.keys);
    if (edit.remove)
        remove_keys(sections, edit.context, keys);
    else
        set_keys(sections, edit.context, keys, std::nullopt);
}

void remove_keys(std::vector<file::Section>& sections, std::optional<std::string> const& context, std::string_view keys)
{
    for (auto& section : sections) {
        if (section.context != context)
            continue;
        std::erase_if(section.bindings, [&](file::Entry const& entry) { return same_keys(entry.keys, keys); });
    }
    drop_empty_sections(sections);
}

void set_keys(std::vector<file::Section>& sections, std::optional<std::string> const& context, std::string_view keys,
    std::optional<std::string> action)
{
    // Must come before the search below, since removal can drop a whole section: if `map` holds
    // only `h`, setting `h` there deletes that section and adds a new `map` one at the end. `keys`
    // is read again afterwards, so it must not view text inside `sections`.
    remove_keys(sections, context, keys);
    file::Entry entry { std::string(keys), std::move(action) };
    auto last = std::find_if(sections.rbegin(), sections.rend(), [&](file::Section const& s) { return s.context == context; });
    if (last != sections.rend()) {
        last->bindings.push_back(std::move(entry));
        return;
    }
    sections.push_back({ context, { std::move(entry) } });
}

void reset_action(std::vector<file::Section>& sections, std::string_view action_name, std::vector<DefaultBinding> const& defaults)
{
    for (auto& section : sections)
        std::erase_if(section.bindings, [&](file::Entry const& entry) { return entry.action && *entry.action == action_name; });
    drop_empty_sections(sections);
    for (auto const& binding : defaults) {
        for (auto& section : sections) {
            if (section.context != binding.context)
                continue;
            // An entry with an action is spared: for a default on `secondary-o`, `"secondary-o":
            // null` goes but `"secondary-o": "other"` stays.
            std::erase_if(section.bindings, [&](file::Entry const& entry) { return !entry.action && same_keys(entry.keys, binding.keys); });
        }
        drop_empty_sections(sections);
    }
}

}
