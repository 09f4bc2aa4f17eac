// The shell's own thumbnail of a file (its thumbnail provider's, which Explorer shows).
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

namespace camdrop {

// A bitmap of about `size` that the caller owns; nullptr when the system has no thumbnail
// for the file, has none within `timeoutMs`, or `cancel` (may be null) turns non-zero
// meanwhile. The
// provider can't be interrupted: it runs on a thread of its own, which is left to end by
// itself when it takes longer, and then throws its bitmap away.
HBITMAP ShellThumbnail(const std::wstring& path, SIZE size, DWORD timeoutMs,
                       const std::atomic<int>* cancel);

}  // namespace camdrop
