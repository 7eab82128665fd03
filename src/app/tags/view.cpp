#include "app/tags/view.hpp"

#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"
#include "app/base/view_text.hpp"
#include "app/todos/lists.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/view.hpp"
#include "app/state/window.hpp"
#include "base/paths.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/wrapping_row.hpp"
#include "note/doc/menus.hpp"
#include "tags/tags.hpp"
#include "ui/style.hpp"
#include "unicode/case.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

namespace app::tags {

using namespace kit::widget;
using view_parts::role;
using view_parts::header_text;
using view_parts::label_text;
using theme::ColorRole;
using todos::TodosMessage;

namespace {

// The tag itself or one below it, by the tag's key.
bool carries(std::string_view tag, std::string const& wanted_lower)
{
    auto const lower = ::tags::tag_key(tag);
    // The "/" test keeps longer words out: with "work" wanted, "work/home" passes because its byte
    // 4 is "/", while "workshop" fails. The caller passes the wanted tag already run through
    // `tag_key`, as it is compared as it stands.
    return lower == wanted_lower || (lower.size() > wanted_lower.size() && lower.starts_with(wanted_lower) && lower[wanted_lower.size()] == '/');
}

kit::AnyMessage publish(TodosMessage message)
{
    return kit::AnyMessage(std::move(message));
}

kit::Element line_button(library::Path const& note, library::search::TaggedLine const& line)
{
    // The place carries the line and its start and end along with the tag, so the press can open
    // the note at this very line.
    todos::TaggedPlace place { line.tag, line.line, line.start, line.end };
    return button(label_text(line.text, 14).width(kit::Fill))
        .width(kit::Fill)
        .padding({ 6, 8, 6, 8 })
        .style(view_parts::hover_row_button_style)
        .on_press(publish(TodosMessage { TodosMessage::OpenLocation { note, place } }));
}

kit::Element header(std::string_view tag, std::size_t notes, std::vector<std::string> const& known)
{
    auto out = column().spacing(6).padding({ 0, 8, 0, 8 }).width(kit::Fill);
    if (auto parent = parent_tag(tag)) {
        out.push_back(button(label_text(::tags::shown_tag(*parent), 13).color(role(ColorRole::Comment)))
                          .padding(0)
                          .style(ui::style::ghost_button)
                          .on_press(publish(TodosMessage { TodosMessage::ShowTag { *parent } })));
    }
    out.push_back(header_text(::tags::shown_tag(tag), 26));
    out.push_back(label_text(subtitle(tag, notes), 13).color(role(ColorRole::Comment)));
    auto children = child_tags(tag, known);
    if (!children.empty()) {
        auto chips = WrappingRow().spacing(4).line_spacing(4).width(kit::Fill);
        for (auto const& child : children) {
            // The chip shows the last part of the child while its message carries the full tag:
            // "a/b/c" reads as "c" but opens "a/b/c". `push` is called on the moved row, so its
            // result has to be assigned back.
            chips = std::move(chips).push(button(label_text(::tags::shown_tag(child.substr(child.rfind('/') + 1)), 12))
                                              .padding({ 3, 10, 3, 10 })
                                              .style(ui::style::ghost_button)
                                              .on_press(publish(TodosMessage { TodosMessage::ShowTag { child } })));
        }
        out.push_back(container(std::move(chips)).padding({ 10, 0, 0, 0 }).width(kit::Fill));
    }
    return out;
}

}

std::vector<TagEntry> entries(std::vector<library::search::TaggedFile> const& files, indexes::TodoIndex const& index, std::string_view tag)
{
    std::vector<TagEntry> out;
    // Maps a path to a position in `out` rather than to an address, since growing the vector may
    // move its entries.
    std::unordered_map<library::Path, std::size_t, base::paths::Hash, base::paths::Equal> by_path;
    for (auto const& file : files) {
        TagEntry entry { file.path, file.title, &file.lines, {} };
        // A path met twice keeps its first position and takes the later file's title and lines, so
        // a note never gets two blocks.
        if (auto [at, added] = by_path.emplace(file.path, out.size()); !added)
            out[at->second] = std::move(entry);
        else
            out.push_back(std::move(entry));
    }
    auto const wanted = ::tags::tag_key(tag);
    for (auto const& file : index.notes_with_todos) {
        if (!file.todos)
            continue;
        for (auto const& todo : *file.todos) {
            if (!std::any_of(todo.tags.begin(), todo.tags.end(), [&](std::string const& t) { return carries(t, wanted); }))
                continue;
            auto [at, added] = by_path.emplace(file.path, out.size());
            if (added)
                out.push_back({ file.path, file.name, nullptr, {} });
            out[at->second].todos.push_back(&todo);
        }
    }
    // Pairs compare by title and then by position, so notes with equal titles keep the order they
    // were gathered in.
    std::vector<std::pair<std::string, std::size_t>> order;
    for (std::size_t i = 0; i < out.size(); ++i)
        order.emplace_back(unicode::to_lower(out[i].title), i);
    std::sort(order.begin(), order.end());
    std::vector<TagEntry> sorted;
    // Each position occurs once in `order`, so no entry is moved from twice.
    for (auto const& [title, i] : order)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

std::optional<std::string> parent_tag(std::string_view tag)
{
    // Cutting at the last "/" goes up one level: "a/b/c" gives "a/b".
    auto slash = tag.rfind('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    return std::string(tag.substr(0, slash));
}

std::vector<std::string> child_tags(std::string_view tag, std::vector<std::string> const& known)
{
    // The added "/" leaves out the tag itself and tags that merely begin with the same letters.
    auto const prefix = ::tags::tag_key(tag) + "/";
    std::vector<std::string> children;
    for (auto const& candidate : known) {
        if (!::tags::tag_key(candidate).starts_with(prefix))
            continue;
        // One level more than the tag, counted in "/" so letter cases of other byte
        // lengths cut at the same place.
        auto levels = static_cast<std::size_t>(std::count(tag.begin(), tag.end(), '/')) + 1;
        // Finds the "/" that ends the child's level. For the tag "a", `levels` is 1, so two
        // searches run: in "a/b/c" they stop at 1 and 3, giving "a/b". In "a/b" the second finds
        // nothing, and `substr` with `npos` keeps the whole candidate.
        std::size_t end = 0;
        for (std::size_t seen = 0; end != std::string::npos && seen <= levels; ++seen)
            end = candidate.find('/', seen == 0 ? 0 : end + 1);
        auto child = candidate.substr(0, end);
        // The first spelling met is kept. "a/b/c" and "a/b/d" both yield "a/b", even when "a/b"
        // itself is not among the known tags.
        if (std::none_of(children.begin(), children.end(), [&](std::string const& c) { return ::tags::tag_key(c) == ::tags::tag_key(child); }))
            children.push_back(std::move(child));
    }
    return children;
}

std::string subtitle(std::string_view tag, std::size_t notes)
{
    if (notes == 0)
        return fmt::format("Nothing is tagged #{} yet", tag);
    if (notes == 1)
        return "1 note";
    return fmt::format("{} notes", notes);
}

kit::Element view(PaneView const& view, indexes::TodoIndex const& index, std::vector<settings::Notebook> const& notebooks)
{
    // A named list keeps the conditional below from copying the files into a temporary, which the
    // entries' `lines` would outlive.
    static std::vector<library::search::TaggedFile> const none;
    // Read once, so all rows of the page are drawn against the same day.
    auto const today = note::doc::local_today();
    auto notes = entries(view.files ? *view.files : none, index, view.tag);
    std::vector<kit::Element> blocks;
    blocks.push_back(header(view.tag, notes.size(), *index.tags));
    for (auto const& entry : notes) {
        auto block = column().spacing(2).width(kit::Fill);
        // No place is given here, so the title opens the note itself, unlike the line buttons
        // below.
        block.push_back(todos::note_header(entry.title, todos::location(entry.path, notebooks), {},
            publish(TodosMessage { TodosMessage::OpenLocation { entry.path, std::nullopt } })));
        block.push_back(todos::note_divider());
        if (entry.lines)
            for (auto const& line : *entry.lines)
                block.push_back(line_button(entry.path, line));
        for (auto const* todo : entry.todos)
            block.push_back(todos::todo_row(entry.path, *todo, today));
        blocks.push_back(std::move(block));
    }
    return todos::page(std::move(blocks), 40);
}

}
