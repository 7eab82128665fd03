#include "storage/write_place.hpp"

#include "storage/text_faults.hpp"

#include "../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace fs = std::filesystem;
using storage::WritePlace;

// A failed write is tried again for a change that may let it work, never for room that
// only comes and goes (other programs write and delete on the same disk all the time).
TEST(WritePlace, AFailedWriteMayWorkOnlyOnceThePlaceChanged)
{
    WritePlace const then { 1000, true, fs::file_type::directory, fs::file_type::regular };
    storage::FailedWrite const full { storage::disk_full(), 5000, then };
    storage::FailedWrite const gone { storage::folder_gone(), 5000, then };
    auto with = [&](auto change) {
        auto place = then;
        change(place);
        return place;
    };
    struct Case {
        char const* name;
        WritePlace now;
        bool may_work;
        storage::FailedWrite const* failed = nullptr; // none: the full disk's
    };
    std::vector<Case> const cases {
        { "nothing changed", then, false },
        { "less room", with([](WritePlace& p) { p.free_bytes = 10; }), false },
        { "more room, still too little", with([](WritePlace& p) { p.free_bytes = 4999; }), false },
        { "room for the write", with([](WritePlace& p) { p.free_bytes = 5000; }), true },
        { "room, after a fault that was not room", with([](WritePlace& p) { p.free_bytes = 5000; }), false, &gone },
        { "the folder back, after that fault", with([](WritePlace& p) { p.folder = fs::file_type::not_found; }), true, &gone },
        { "the folder takes files again", with([](WritePlace& p) { p.writable = !p.writable; }), true },
        { "the folder was replaced", with([](WritePlace& p) { p.folder = fs::file_type::not_found; }), true },
        { "the file was removed", with([](WritePlace& p) { p.file = fs::file_type::not_found; }), true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storage::may_work_now(c.failed ? *c.failed : full, c.now), c.may_work);
    }
}

// A missing folder is made by the write, so the room and the right to write are those of
// the nearest folder above it that exists.
TEST(WritePlace, AMissingFolderIsReadInTheFolderAboveIt)
{
    test::TempDir dir;
    auto const file = dir / "data" / "deeper" / "unsaved.json";
    auto const missing = storage::write_place(file);
    EXPECT_TRUE(missing.writable);
    EXPECT_GT(missing.free_bytes, 0u);
    EXPECT_EQ(missing.folder, fs::file_type::not_found);
    EXPECT_EQ(missing.file, fs::file_type::not_found);
}

}
