#pragma once

#include "kit/core/subscription.hpp"

// How the application hears that the image thread has results: a stream of empty
// items, one outstanding at a time, which the application turns into its
// images-loaded message and answers with `clear_pending`.
namespace note::images {

struct ImagesLoaded {
};

kit::core::Subscription<ImagesLoaded> loaded();

// The application has taken note of the last results: the next ones notify again.
void clear_pending();

}
