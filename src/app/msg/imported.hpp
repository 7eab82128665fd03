#pragma once

#include "app/message.hpp"
#include "app/later_types.hpp"

#include <memory>
#include <string>

namespace app::msg {

// An import finished.
struct Imported {
    static constexpr MessageKind KIND = MessageKind::Imported;

    std::shared_ptr<ImportOutcome> outcome {};
    std::string source_name {};
};

}
