/*
 * Feeds the image cache's notifications into a stream the application subscribes to.
 */
#include "note/images/notify.hpp"

#include "note/images/cache.hpp"

namespace note::images {

kit::core::Subscription<ImagesLoaded> loaded()
{
    return kit::core::run_stream<ImagesLoaded>("note-images-loaded", [] {
        auto [sender, receiver] = kit::core::channel<ImagesLoaded>();
        // The callback takes the sender over, which thereby outlives this lambda.
        ImageCache::shared().set_notifier([sender = std::move(sender)] { sender.send({}); });
        return std::move(receiver);
    });
}

void clear_pending()
{
    ImageCache::shared().clear_pending();
}

}
