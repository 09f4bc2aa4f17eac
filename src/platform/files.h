// Files and folders: opening, flushing, renaming, removing, and what a name is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace camdrop::platform {

// std::fopen with a UTF-8 path; the mode is passed through ("rb", "r+b", "wb", ...).
std::FILE* OpenFile(const std::string& path, const char* mode);

// Flushes a stream's buffers and then the file's data to the disk (fsync, _commit).
bool SyncFile(std::FILE* file);

// Moves a stream's position to `offset` from `origin` (SEEK_SET, SEEK_CUR, SEEK_END),
// with 64-bit offsets on every platform; false on failure.
bool SeekFile(std::FILE* file, std::int64_t offset, int origin);

// A stream's position in 64 bits; -1 on failure.
std::int64_t TellFile(std::FILE* file);

// Starts `length` bytes from `offset` on their way into the system's cache and returns at
// once, so that the reads of several places go to the disk together instead of one after
// another. Linux: posix_fadvise WILLNEED; Windows: nothing (its cache reads ahead of each
// read by itself).
void ReadSoon(std::FILE* file, std::int64_t offset, std::int64_t length);

// Renames `from` to `to`, replacing an existing `to` in one step (on Windows written
// through to the disk before it returns; on Linux SyncFolder makes it last).
bool MoveReplacing(const std::string& from, const std::string& to);

// Makes the entries of a folder (names made or changed by renames) durable: fsync of the
// folder on Linux ("" is the current folder). Windows can flush a folder only with backup
// privileges; there MoveReplacing writes through (MOVEFILE_WRITE_THROUGH), the documented
// way to have a move on the disk when it returns, and this only checks that the folder is
// there. False when the folder can't be opened or flushed.
bool SyncFolder(const std::string& path);

// Removes a file; false when it could not be removed.
bool RemoveFile(const std::string& path);

// True when `path` names an existing file or folder.
bool FileExists(const std::string& path);

// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

// What MakeFolder found or did.
enum class FolderMade { Made, Existed, NotAFolder, DiskFull, Failed };

// Makes the one folder `path` (its parent must exist). Existed when a real folder is there
// already; NotAFolder when a file, or a symbolic link or junction (to a folder too), holds the
// name: the job never writes through a link it did not make. DiskFull when the disk has no
// room for the entry (ENOSPC, EDQUOT; ERROR_DISK_FULL). The new entry is not flushed here.
FolderMade MakeFolder(const std::string& path);

// True when `path` names a regular file, or a symbolic link that leads to one: never a
// folder, FIFO, socket or device, which would block or mislead a reader (stat's S_ISREG;
// on Windows, attributes that mark neither a folder nor a device).
bool IsRegularFile(const std::string& path);

// The file that `path` names once the symbolic links to it have been followed; `path`
// itself when it is no link or the links can't be read. On Linux a last link that leads
// nowhere yet still gives its target. Saving to the result replaces the target and leaves
// the link in place.
std::string ResolveLinks(const std::string& path);

// A file's length in bytes; nothing when it is no regular file (a FIFO or device would
// block or mislead the read of its length) or can't be opened.
std::optional<std::uint64_t> FileLength(const std::string& path);

// The space a file takes on disk (GetCompressedFileSizeA: smaller than its length when
// the file system compresses it; st_size on Linux), or nothing when it can't be asked.
std::optional<std::uint64_t> FileSizeOnDisk(const std::string& path);

// Which side of a copy failed, and whether the destination ran out of space.
enum class IoFault { None, Read, DiskFull, Write };

// Flushes the data of the closed file at `path` to the disk (fsync; FlushFileBuffers).
// None, DiskFull or Write.
IoFault SyncPath(const std::string& path);

// True when `path` names an existing folder.
bool IsFolder(const std::string& path);

}  // namespace camdrop::platform
