#pragma once

#include "note/images/source.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

// The images of note pages: one process-wide cache of sizes and decoded pixels,
// filled by one background thread ("images") that takes jobs from a queue. Layout
// and drawing only look up entries and queue jobs; the thread reads, measures and
// decodes, and tells the application once per batch that results arrived.
namespace note::images {

struct ImageJob {
    enum class Kind : std::uint8_t {
        // Queued by layout at the back: the size from the file's header.
        Measure = 0,
        // Queued by drawing at the front: the pixels.
        Decode = 1,
        // Queued when notebook files changed: every cached file checked for a change.
        Revalidate = 2,
    };
    Kind kind { Kind::Measure };
    std::filesystem::path path;
};

inline constexpr bool AT_FRONT = true;
inline constexpr bool AT_BACK = false;

// Decoded pixels kept at most, least recently drawn first out.
inline constexpr std::uint64_t MEMORY_BUDGET = 256ull * 1024 * 1024;

using FileTime = std::filesystem::file_time_type;

// One cached path, as a test or a caller sees it.
struct ImageEntry {
    ImageSize size;
    std::optional<kit::Image> handle;
    std::uint64_t bytes { 0 };
    std::uint64_t last_used { 0 };
    std::optional<FileTime> modified;
    bool reload_requested { false };
};

class ImageCache final : public ImageSource {
public:
    // The process-wide cache, made on first use and never destroyed (its detached
    // thread may be waiting on it at exit); its thread starts with the first job.
    static ImageCache& shared();
    // A cache whose jobs run only when `run_queued` is called, for tests.
    static std::unique_ptr<ImageCache> without_worker(std::uint64_t budget = MEMORY_BUDGET);

    ~ImageCache() override;

    ImageSize size_of(std::filesystem::path const& path) override;
    std::optional<kit::Image> handle_for_draw(std::filesystem::path const& path) override;

    void enqueue(ImageJob job, bool at_front);
    // Queues a revalidation, unless the cache is empty or one is queued already.
    void resume_loading();

    // Called from the image thread when results arrive and none are pending, so one
    // notification is outstanding until `clear_pending`.
    void set_notifier(std::function<void()> notify);
    void clear_pending();

    // Runs the queued jobs on the calling thread until none is left; gives how many ran.
    std::size_t run_queued();
    std::size_t queued_jobs() const;
    std::optional<ImageEntry> entry(std::filesystem::path const& path) const;
    std::uint64_t total_bytes() const;

private:
    struct State;
    ImageCache(std::uint64_t budget, bool has_worker);
    void start_worker();
    void load_worker();
    void run_job(ImageJob const& job);
    void notify();

    std::unique_ptr<State> m_state;
};

// The process-wide cache's queue, for the application's handling of file changes.
void enqueue(ImageJob job, bool at_front);
void resume_loading();

}
