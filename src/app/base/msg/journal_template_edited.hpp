#pragma once

#include "app/base/message.hpp"
#include "app/base/later_types.hpp"

#include <memory>

namespace app::msg {

// An edit of the journal template field.
struct JournalTemplateEdited {
    static constexpr MessageKind KIND = MessageKind::JournalTemplateEdited;

    std::shared_ptr<kit::core::editor::Action const> action {};
};

}
