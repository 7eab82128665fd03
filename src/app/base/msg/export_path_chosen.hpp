#pragma once

#include "app/base/message.hpp"
#include "export_format/format.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace export_ {
struct ExportJob;
}

namespace app::msg {

// The export dialog's answer: where the prepared export goes; none when it was dismissed.
struct ExportPathChosen {
    static constexpr MessageKind KIND = MessageKind::ExportPathChosen;

    std::shared_ptr<export_::ExportJob const> job {};
    export_format::ExportFormat format { export_format::ExportFormat::Svg };
    std::optional<std::filesystem::path> chosen {};
};

}
