#pragma once

#include "app/base/message.hpp"

namespace app::msg {

// The note image loader finished a batch.
struct ImagesLoaded {
    static constexpr MessageKind KIND = MessageKind::ImagesLoaded;
};

}
