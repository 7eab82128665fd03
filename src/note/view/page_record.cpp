/*
 * Gathers what the page widget shows into one `page::Page` record. `page_for` copies the carets,
 * folds and ids from the view and works out the rest from the note's blocks, with
 * `heading_colours` and `image_base` supplying two of the fields.
 */
#include "note/view/page_record.hpp"

#include "note/board.hpp"
#include "note/edit/blocks.hpp"
#include "note/front_matter.hpp"

namespace note::view {

// Three checks lead to an empty result: no front matter in block 0, a header that does not split,
// or no colour entries. Otherwise the result has as many entries as the note has blocks.
std::vector<std::optional<std::uint8_t>> heading_colours(doc::DocModel const& model)
{
    if (!doc::is_front_matter(model, 0))
        return {};
    auto const header = front_matter::split(model.blocks.front()->text);
    if (!header)
        return {};
    auto const entries = front_matter::colors(*header);
    if (entries.empty())
        return {};
    std::vector<std::optional<std::uint8_t>> colours;
    colours.reserve(model.blocks.size());
    for (doc::SharedBlock const& block : model.blocks) {
        std::optional<std::uint8_t> colour;
        if (block->kind.is(doc::BlockKind::Tag::Heading)) {
            if (auto const c = note::board::column_color(entries, block->kind.level, block->text))
                colour = static_cast<std::uint8_t>(*c);
        }
        // Pushed for a block without a colour too, so index i belongs to block i. Front matter, a
        // named heading and a paragraph give none, a colour, none.
        colours.push_back(colour);
    }
    return colours;
}

// "notes/a.md" gives "notes"; "a.md" has an empty parent and gives ".".
std::filesystem::path image_base(std::filesystem::path const& note)
{
    std::filesystem::path folder = note.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

page::Page page_for(doc::Doc const& doc, doc::DocView const& view, NoteFont font, bool show_minimap)
{
    page::Page page(doc.model);
    auto const& find = view.find.text;
    // An open find with no query yet leaves both `find` and its target unset.
    if (find.open && find.query) {
        page::PageFind shown;
        shown.matches.reserve(find.matches.size());
        for (auto const& m : find.matches)
            shown.matches.push_back({ m.index, m.start, m.end });
        // The current index is passed on only if it lies inside the matches: with three matches, 2
        // is kept and 3 is dropped.
        if (find.has_current && find.current < find.matches.size())
            shown.current = find.current;
        page.find = std::move(shown);
        page.find_target = view.find_target_id;
    }
    page.list_numbers = doc::list_numbers(doc.model.blocks);
    // The mask is derived from the blocks and the same `folded` state that is copied below, so the
    // two agree within a frame.
    page.hidden = edit::folded_mask(doc.model.blocks, view.folded);
    page.heading_colours = heading_colours(doc.model);
    page.id = view.page_id;
    page.extra_selections = view.extra_selections;
    page.folded = view.folded;
    page.image_base = image_base(doc.path);
    page.anchor = view.selection.anchor;
    page.caret = view.selection.caret;
    page.motion_generation = doc.motion_generation;
    page.moved_blocks = doc.moved_blocks;
    page.font = font;
    page.minimap = show_minimap;
    return page;
}

}
