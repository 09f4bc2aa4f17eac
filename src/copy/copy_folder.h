// The folder below the destination that a copy goes into (a day folder), made by the job.
#pragma once

#include <string>

namespace camdrop {

// Makes `folder` and the parts of it below `destination` that are missing, one by one, each
// new entry flushed into its parent. `folder` is `destination` itself or lies below it.
// Nothing when the folder is there as a real folder; else the reason the entry fails: a file
// or link in the way of a part, a full disk, or a disk that refused.
const char* MakeCopyFolder(const std::string& destination, const std::string& folder);

}  // namespace camdrop
