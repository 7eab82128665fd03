#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"
#include "kit/core/task.hpp"
#include "mindmap/file.hpp"
#include "storage/storage.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

// What the library's file operations share: their one error form and how each runs
// as a task on the blocking pool.
namespace library {

using Path = std::filesystem::path;
using mindmap::MapFileError;

// Every failure of the file system that an operation reports, put in words of the
// entry it failed on (storage::file_fault): the one read, written or made in, or a
// move's target.
MapFileError access_error(base::IoError error, Path const& path);
MapFileError access_error(std::error_code const& error, Path const& path);

// The result of an operation that makes or finds one path.
using FileResult = base::Result<Path, MapFileError>;

// The (old path, new path) of an entry that was moved or renamed; equal when nothing
// had to change.
struct PathPair {
    Path old_path;
    Path new_path;

    bool operator==(PathPair const&) const = default;
};
using MoveResult = base::Result<PathPair, MapFileError>;
// Success without a value (the error has no empty form, so `Ok` stands in for void).
using DoneResult = base::Result<base::Ok, MapFileError>;

// A job that threw or never ran: the error of the kind other that every such job gives.
MapFileError unfinished_job();

// `job` as one job on the blocking pool. Its error names the file `about`, the one the
// user asked about, unless the job named another.
template<typename T>
kit::core::Task<base::Result<T, MapFileError>> file_job(Path about, std::function<base::Result<T, MapFileError>()> job)
{
    using Out = base::Result<T, MapFileError>;
    return kit::core::blocking<Out>(std::move(job)).map([about = std::move(about)](std::variant<Out, kit::core::Incomplete> outcome) -> Out {
        auto* result = std::get_if<Out>(&outcome);
        if (!result)
            return base::Err { unfinished_job().about(about) };
        if (result->has_error())
            return base::Err { result->error().about(about) };
        return std::move(*result);
    });
}

// `file_job` in the write turn of `path`, which is taken now, on the main thread: the
// job runs once every write of that file started before it has ended.
template<typename T>
kit::core::Task<base::Result<T, MapFileError>> file_job_in_turn(Path const& path, std::function<base::Result<T, MapFileError>()> job)
{
    auto turn = std::make_shared<storage::WriteTurn>(storage::take_write_turn(path));
    return file_job<T>(path, [turn, job = std::move(job)] {
        turn->wait();
        auto result = job();
        turn->release();
        return result;
    });
}

}
