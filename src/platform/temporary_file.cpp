/*
 * Carries a temporary from its creation under a random name to its move or removal, and sweeps up
 * those that earlier jobs left. CreateHeldFile fills in the hold and the file's identity; moving
 * and discarding check that identity through IsStillTemporary before they touch the name. An empty
 * path with a hold of -1 means "none", the state in which Forget and a move leave an object. The
 * names that CreateTemporary builds must stay in the form that IsTemporaryOf accepts, or the sweep
 * would miss them.
 */
#include "platform/temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "platform/file_create.h"
#include "platform/files.h"
#include "platform/folder_search.h"
#include "platform/paths.h"
#include "platform/temporary_hold.h"

namespace camdrop::platform {
namespace {

constexpr std::string_view kSuffix = ".part";
constexpr std::size_t kDigits = 16;

// Where the folder part of `path` ends: after its last separator, 0 when it has none.
std::size_t NameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

void Forget(TemporaryFile& temporary) {
  ReleaseHold(temporary);
  temporary.path.clear();
}

}  // namespace

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path(std::move(other.path)), hold(other.hold), device(other.device), index(other.index) {
  // A moved-from string may still hold text, and a hold left in both objects would be closed
  // twice.
  other.path.clear();
  other.hold = -1;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    DiscardTemporary(*this);
    path = std::move(other.path);
    hold = other.hold;
    device = other.device;
    index = other.index;
    other.path.clear();
    other.hold = -1;
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { DiscardTemporary(*this); }

std::FILE* CreateTemporary(const std::string& finalPath, TemporaryFile& temporary, bool ownerOnly) {
  DiscardTemporary(temporary);
  std::random_device random;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 8 && file == nullptr; ++attempt) {
    const std::uint64_t part = (static_cast<std::uint64_t>(random()) << 32) ^ random();
    // Padding with zeros keeps the length fixed: for "a.mp4" and a part of 0x1f the name is
    // "a.mp4.000000000000001f.part".
    temporary.path = fmt::format("{}.{:0{}x}{}", finalPath, part, kDigits, kSuffix);
    errno = 0;
    file = CreateHeldFile(temporary.path, temporary, ownerOnly);
    // A name taken by chance: another one. Any other error would only come again.
    if (file == nullptr && errno != EEXIST) break;
  }
  if (file == nullptr) {
    const int error = errno;
    // After a clash the path names somebody else's file, so it must not stay behind for a later
    // discard.
    temporary.path.clear();
    errno = error;
  }
  return file;
}

TemporaryMove MoveTemporary(TemporaryFile& temporary, const std::string& to, bool replace) {
  if (temporary.path.empty() || !IsStillTemporary(temporary)) {
    Forget(temporary);
    return TemporaryMove::Changed;
  }
  // The identity is compared before this release. If the move then fails, path, device and index
  // remain, so DiscardTemporary can still recognise the file.
  if (kHoldKeepsName) ReleaseHold(temporary);
  TemporaryMove result = TemporaryMove::Failed;
  if (replace) {
    if (MoveReplacing(temporary.path, to)) result = TemporaryMove::Moved;
  } else {
    switch (MoveNoReplace(temporary.path, to)) {
      case MoveResult::Moved: result = TemporaryMove::Moved; break;
      case MoveResult::Exists: result = TemporaryMove::Exists; break;
      case MoveResult::Failed: break;
    }
  }
  if (result == TemporaryMove::Moved) Forget(temporary);
  return result;
}

void DiscardTemporary(TemporaryFile& temporary) {
  if (!temporary.path.empty() && IsStillTemporary(temporary)) {
    if (kHoldKeepsName) ReleaseHold(temporary);
    RemoveFile(temporary.path);
  }
  Forget(temporary);
}

bool IsTemporaryOf(std::string_view name, std::string_view finalName) {
  // The length test also keeps prefix and suffix from overlapping and the subtraction below from
  // wrapping around.
  if (name.size() < finalName.size() + kSuffix.size() ||
      name.substr(0, finalName.size()) != finalName ||
      name.substr(name.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  std::string_view middle =
      name.substr(finalName.size(), name.size() - finalName.size() - kSuffix.size());
  if (middle.empty()) return true;  // an earlier version's fixed name
  if (middle.size() != kDigits + 1 || middle.front() != '.') return false;
  for (char c : middle.substr(1)) {
    if (!IsHexDigit(c)) return false;
  }
  return true;
}

void RemoveLeftOverTemporaries(const std::string& finalPath) {
  // The folder with its last separator ("/" for the root), so that names join to it as
  // they are.
  const std::string folder = finalPath.substr(0, NameStart(finalPath));
  const std::string name = finalPath.substr(folder.size());
  // The pattern is only a coarse filter: for "a.mp4" it also finds "a.mp4.old.part", whose middle
  // ".old" has 4 characters instead of 17, so IsTemporaryOf turns it down.
  for (const std::string& found : FindMatches(folder.empty() ? "." : folder, name + "*.part")) {
    if (IsTemporaryOf(found, name)) RemoveUnlessHeld(folder + found);
  }
}

}  // namespace camdrop::platform
