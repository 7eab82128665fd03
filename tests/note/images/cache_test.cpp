/*
 * Checks a picture cache that measures files, decodes pixels when they are drawn and drops pixels
 * to stay within a byte budget. size_of queues a measurement and reports Loading until it has run;
 * handle_for_draw queues the decoding of a measured picture and returns its pixels once they are
 * there. The fixture's cache has no worker thread, so jobs wait for run_queued and the states in
 * between can be checked. The last test uses the shared cache, which loads on a thread of its own.
 */
#include "image_files.hpp"

#include "note/images/cache.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <chrono>
#include <thread>

namespace {

using note::images::ImageCache;
using note::images::ImageSize;
using note::images::ImageState;

struct NoteImageCache : ::testing::Test {
    // Declared before the cache, so the directory is removed only after the cache is gone.
    test::TempDir dir;
    std::unique_ptr<ImageCache> cache = ImageCache::without_worker();

    std::filesystem::path picture(char const* name, int width, int height)
    {
        test::write_image(dir / name, width, height, "png");
        return dir / name;
    }
    // Measured, with pixels asked for and decoded.
    void decode(std::filesystem::path const& path)
    {
        // Two rounds are needed: a draw asks for pixels only once the size is known, so the
        // measurement has to run first.
        cache->size_of(path);
        cache->run_queued();
        cache->handle_for_draw(path);
        cache->run_queued();
    }
    void touch_later(std::filesystem::path const& path)
    {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    }
};

TEST_F(NoteImageCache, MeasuresInTheBackground)
{
    auto const path = picture("a.png", 30, 20);
    EXPECT_EQ(cache->size_of(path), (ImageSize { ImageState::Loading, 0, 0 }));
    // Asked again while loading: no second job.
    EXPECT_EQ(cache->size_of(path).state, ImageState::Loading);
    EXPECT_EQ(cache->queued_jobs(), 1u);
    EXPECT_EQ(cache->run_queued(), 1u);
    EXPECT_EQ(cache->size_of(path), (ImageSize { ImageState::Ready, 30, 20 }));
    EXPECT_TRUE(cache->entry(path)->modified);
    EXPECT_EQ(cache->queued_jobs(), 0u);
}

TEST_F(NoteImageCache, BrokenFilesFail)
{
    test::write_file(dir / "text.png", "not a picture");
    // This file is a whole picture, yet as a BMP it ends up Failed like the text and the missing
    // file.
    test::write_image(dir / "old.bmp", 4, 4, "bmp");
    for (char const* name : { "text.png", "old.bmp", "missing.png" }) {
        SCOPED_TRACE(name);
        cache->size_of(dir / name);
        cache->run_queued();
        EXPECT_EQ(cache->size_of(dir / name).state, ImageState::Failed);
        EXPECT_FALSE(cache->handle_for_draw(dir / name));
        // Neither asking for the size nor drawing queues another try for a failed file.
        EXPECT_EQ(cache->queued_jobs(), 0u);
    }
}

TEST_F(NoteImageCache, PixelsAreDecodedOnceWhenDrawn)
{
    auto const path = picture("a.png", 30, 20);
    // Nothing is known of the file yet, so the draw returns no pixels and queues no job either.
    EXPECT_FALSE(cache->handle_for_draw(path));
    EXPECT_EQ(cache->queued_jobs(), 0u);
    cache->size_of(path);
    cache->run_queued();
    // Two draws before the pixels arrive queue one job.
    EXPECT_FALSE(cache->handle_for_draw(path));
    EXPECT_FALSE(cache->handle_for_draw(path));
    EXPECT_EQ(cache->queued_jobs(), 1u);
    // This flag holds back a second job while one is under way, and it is cleared once the pixels
    // arrive.
    EXPECT_TRUE(cache->entry(path)->reload_requested);
    cache->run_queued();
    auto const image = cache->handle_for_draw(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 30u);
    // Pixels count four bytes each, so 30 by 20 takes 2,400 bytes.
    EXPECT_EQ(cache->total_bytes(), 30u * 20 * 4);
    EXPECT_FALSE(cache->entry(path)->reload_requested);
}

TEST_F(NoteImageCache, BudgetDropsTheLeastRecentlyDrawn)
{
    // Three pictures of 40,000 bytes in a budget of 100,000.
    cache = ImageCache::without_worker(100000);
    auto const a = picture("a.png", 100, 100);
    auto const b = picture("b.png", 100, 100);
    auto const c = picture("c.png", 100, 100);
    decode(a);
    decode(b);
    // Drawing a once more makes b the oldest, before c brings the total to 120,000 bytes and
    // something has to go.
    cache->handle_for_draw(a);
    decode(c);
    // b was drawn least recently; a and c keep their pixels.
    EXPECT_FALSE(cache->entry(b)->handle);
    EXPECT_EQ(cache->entry(b)->bytes, 0u);
    // Dropping the pixels keeps the entry and its size, so the picture needs no new measurement.
    EXPECT_EQ(cache->entry(b)->size, (ImageSize { ImageState::Ready, 100, 100 }));
    EXPECT_TRUE(cache->entry(a)->handle);
    EXPECT_TRUE(cache->entry(c)->handle);
    EXPECT_EQ(cache->total_bytes(), 80000u);
    // Drawn again, b comes back and a (now the oldest draw) goes.
    cache->handle_for_draw(c);
    cache->handle_for_draw(b);
    cache->run_queued();
    EXPECT_TRUE(cache->entry(b)->handle);
    EXPECT_FALSE(cache->entry(a)->handle);
}

TEST_F(NoteImageCache, ImageOverTheBudgetAloneIsKept)
{
    cache = ImageCache::without_worker(1000);
    auto const a = picture("a.png", 100, 100);
    decode(a);
    // 40,000 bytes are far over the budget of 1,000, but if the picture were dropped, each draw
    // would have to decode it again.
    EXPECT_TRUE(cache->entry(a)->handle);
    EXPECT_EQ(cache->total_bytes(), 40000u);
}

TEST_F(NoteImageCache, ChangedFilesAreMeasuredAgain)
{
    auto const path = picture("a.png", 30, 20);
    auto const failed = dir / "later.png";
    decode(path);
    cache->size_of(failed);
    cache->run_queued();
    ASSERT_EQ(cache->size_of(failed).state, ImageState::Failed);

    // Nothing changed: the entries stay.
    cache->resume_loading();
    cache->run_queued();
    EXPECT_EQ(cache->size_of(path).state, ImageState::Ready);

    // The picture is replaced by another, and the missing one appears.
    picture("a.png", 50, 10);
    // The second write may fall on the same file time as the first, so the time is moved ten
    // seconds on to make the change show.
    touch_later(path);
    picture("later.png", 7, 7);
    cache->resume_loading();
    // A burst of file changes queues one revalidation.
    cache->resume_loading();
    EXPECT_EQ(cache->queued_jobs(), 1u);
    cache->run_queued();
    // Revalidation just drops the entries that changed, with their pixels; the next size_of starts
    // the loading afresh.
    EXPECT_FALSE(cache->entry(path));
    EXPECT_FALSE(cache->entry(failed));
    EXPECT_EQ(cache->total_bytes(), 0u);
    EXPECT_EQ(cache->size_of(path).state, ImageState::Loading);
    cache->size_of(failed);
    cache->run_queued();
    EXPECT_EQ(cache->size_of(path), (ImageSize { ImageState::Ready, 50, 10 }));
    EXPECT_EQ(cache->size_of(failed), (ImageSize { ImageState::Ready, 7, 7 }));
}

TEST_F(NoteImageCache, EmptyCacheQueuesNoRevalidation)
{
    cache->resume_loading();
    EXPECT_EQ(cache->queued_jobs(), 0u);
}

TEST_F(NoteImageCache, LoadingEntriesAreNotRevalidated)
{
    auto const path = picture("a.png", 3, 3);
    cache->size_of(path);
    // Run before the measurement, a revalidation would find no time noted and drop it.
    cache->enqueue({ note::images::ImageJob::Kind::Revalidate, {} }, note::images::AT_FRONT);
    // Both jobs run, the revalidation first because it was put at the front, and the measurement
    // behind it still finds its entry.
    EXPECT_EQ(cache->run_queued(), 2u);
    EXPECT_EQ(cache->size_of(path), (ImageSize { ImageState::Ready, 3, 3 }));
}

TEST_F(NoteImageCache, OneNotificationUntilCleared)
{
    int notified = 0;
    cache->set_notifier([&] { ++notified; });
    cache->size_of(picture("a.png", 3, 3));
    cache->size_of(picture("b.png", 3, 3));
    cache->run_queued();
    // Two measurements finish but the notifier is called once; it stays quiet until clear_pending
    // is called.
    EXPECT_EQ(notified, 1);
    cache->clear_pending();
    cache->size_of(picture("c.png", 3, 3));
    cache->run_queued();
    EXPECT_EQ(notified, 2);
}

TEST(NoteImageCacheThread, SharedCacheLoadsOnItsThread)
{
    test::TempDir dir;
    test::write_image(dir / "a.png", 9, 4, "png");
    auto& cache = ImageCache::shared();
    cache.size_of(dir / "a.png");
    ImageSize size;
    // Waits up to 500 times 10 milliseconds, about five seconds. A default ImageSize has to be
    // Loading, or the loop would end before its first look.
    for (int tries = 0; tries < 500 && size.state == ImageState::Loading; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        size = cache.size_of(dir / "a.png");
    }
    // If the time runs out, size is still Loading and this comparison fails.
    EXPECT_EQ(size, (ImageSize { ImageState::Ready, 9, 4 }));
}

}
