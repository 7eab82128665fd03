#include "library/file_job.hpp"

namespace library {

MapFileError access_error(base::IoError error)
{
    return MapFileError::access(base::share(std::move(error)));
}

MapFileError access_error(std::error_code const& error)
{
    return access_error(base::IoError::from_errno(error.value()));
}

MapFileError unfinished_job()
{
    return access_error(base::IoError::other("the file operation did not finish"));
}

}
