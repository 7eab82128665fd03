// Ticking a todo in a note that is not open: the one byte inside its box is
// changed in the file, after checking that the box is still where it was read.

#include "storage.hpp"

#include "base/ascii.hpp"
#include "kit/core/task.hpp"

namespace storage {

namespace {

bool is_blank_byte(char c)
{
    return c == ' ' || c == '\t';
}

using base::is_ascii_digit;

// The start of the line holding `at`: just after the line ending before it.
std::size_t line_start(std::string_view bytes, std::size_t at)
{
    auto end = bytes.find_last_of("\r\n", at == 0 ? std::string_view::npos : at - 1);
    return at == 0 || end == std::string_view::npos ? 0 : end + 1;
}

// Indentation, one bullet ("-", "*", "+") or number with "." or ")", then at least
// one space: the line's part before a list item's box.
bool is_list_item_opening(std::string_view head)
{
    std::size_t at = 0;
    while (at < head.size() && is_blank_byte(head[at]))
        ++at;
    if (at == head.size())
        return false;
    if (head[at] == '-' || head[at] == '*' || head[at] == '+') {
        ++at;
    } else {
        std::size_t digits = at;
        while (at < head.size() && is_ascii_digit(head[at]))
            ++at;
        if (at == digits || at == head.size() || (head[at] != '.' && head[at] != ')'))
            return false;
        ++at;
    }
    std::size_t spaces = at;
    while (at < head.size() && is_blank_byte(head[at]))
        ++at;
    return at > spaces && at == head.size();
}

}

bool is_todo_box_at(std::string_view bytes, std::size_t mark)
{
    if (mark == 0 || mark + 1 >= bytes.size())
        return false;
    char const inside = bytes[mark];
    if (bytes[mark - 1] != '[' || bytes[mark + 1] != ']' || (inside != ' ' && inside != 'x' && inside != 'X'))
        return false;
    std::size_t const open = mark - 1;
    std::size_t const start = line_start(bytes, open);
    return is_list_item_opening(bytes.substr(start, open - start));
}

WriteResult set_todo_box(WriteTurn turn, Path const& path, std::size_t mark, bool checked)
{
    turn.wait();
    auto bytes = read_file(path);
    if (!bytes)
        return base::Err { std::move(bytes).error() };
    std::string& text = bytes.value();
    if (!is_todo_box_at(text, mark))
        return base::Err { base::IoError::invalid_data(std::string(NOTE_CHANGED)) };
    bool const shows_checked = text[mark] != ' ';
    if (shows_checked == checked)
        return {};
    text[mark] = checked ? 'x' : ' ';
    return write_atomically(path, text);
}

kit::core::Task<TodoToggled> toggle_todo(Path path, std::size_t mark, bool checked)
{
    // Jobs are copied around until they run; the turn is held once, shared.
    auto turn = std::make_shared<WriteTurn>(take_write_turn(path));
    return kit::core::blocking<WriteResult>([turn, path, mark, checked] { return set_todo_box(std::move(*turn), path, mark, checked); })
        .map([path](std::variant<WriteResult, kit::core::Incomplete> outcome) {
            auto* result = std::get_if<WriteResult>(&outcome);
            if (!result)
                return TodoToggled { path, base::Err { base::share(base::IoError::other("the todo change did not finish")) } };
            if (result->has_error())
                return TodoToggled { path, base::Err { base::share(std::move(*result).error()) } };
            return TodoToggled { path, {} };
        });
}

}
