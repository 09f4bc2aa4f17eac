// The short reasons that a failed entry carries to its row, the "Copy Incomplete" box and
// camdrop-cli. Each completes "NAME: ...".
#pragma once

namespace camdrop::reason {

// String literals live for the whole run, so StepEnd can carry the bare pointer without copying or
// freeing it.
inline constexpr const char* kUnreadable = "it could not be read";
// IsDiskFullError in common/disk_full.h holds the test for this condition, and it counts a used-up
// quota as a full disk.
inline constexpr const char* kDiskFull = "the destination disk is full";
inline constexpr const char* kUnwritable = "it could not be written";
inline constexpr const char* kDamaged = "it is damaged and could not be split";
inline constexpr const char* kNoStreams = "no video or audio was found in it";
inline constexpr const char* kDiffers = "its copy differs from the original";
inline constexpr const char* kAppeared = "another file of that name appeared during the copy";
inline constexpr const char* kNotNamed = "the destination disk refused to give it its name";
inline constexpr const char* kTemporaryChanged =
    "another program removed or replaced its temporary file";
inline constexpr const char* kEarlierStays =
    "an earlier stream file of its name could not be removed";
inline constexpr const char* kNoFolder =
    "its folder could not be made (a file or link of that name is in the way)";
// Tells of a failure after the split, unlike kDamaged, where the split itself could not be made.
inline constexpr const char* kCopyStays = "its copy could not be removed after it was split";

}  // namespace camdrop::reason
