#pragma once

// The Todos pane and the rows it shares with the Tags pane. Pure functions of the
// state; every control publishes a `TodosMessage`.

#include "app/indexes/todo_index.hpp"
#include "app/todos/list_model.hpp"
#include "dates/dates.hpp"
#include "kit/element.hpp"
#include "settings/settings.hpp"

#include <memory>
#include <optional>
#include <string>

namespace app::todos {

// Lists what `model` holds, made here when none is given.
kit::Element view(indexes::TodoIndex const& index, settings::Settings const& settings, TodosViewFilters filters, std::shared_ptr<ListModel const> model);
kit::Element tag_chip(std::string const& tag);
kit::Element filter_chip(std::string label, bool selected, std::optional<std::string> tag);
// The header of a note's block: icon, title, location, then `trailing`.
kit::Element note_header(std::string const& title, std::string location, std::vector<kit::Element> trailing, kit::AnyMessage on_press);
// The line under a note's header.
kit::Element note_divider();
// The vertical page the Todos and Tags panes share: centred, at most 680 wide, its
// blocks `spacing` apart.
kit::Element page(std::vector<kit::Element> blocks, float spacing);
// One todo row: checkbox, text, tag chips and due label; pressing it opens the note there.
kit::Element todo_row(library::Path const& note, library::todos::Todo const& todo, dates::Date today);

}
