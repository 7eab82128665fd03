/*
 * Turns file-system failures into MapFileError: a system error code becomes an I/O error first,
 * storage::file_fault words that for the path, and unfinished jobs get one fixed error.
 */
#include "library/file_job.hpp"

#include "storage/text_faults.hpp"

namespace library {

MapFileError access_error(base::IoError error, Path const& path)
{
    return MapFileError::access(base::share(storage::file_fault(std::move(error), path)));
}

MapFileError access_error(std::error_code const& error, Path const& path)
{
    return access_error(base::IoError::from_errno(error.value()), path);
}

MapFileError unfinished_job()
{
    return MapFileError::access(base::share(base::IoError::other("the file operation did not finish")));
}

}
