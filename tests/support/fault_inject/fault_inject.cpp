// An LD_PRELOAD library that makes chosen file calls fail, for tests of the real programs
// on a disk that misbehaves. Linux only.
//
// CAMDROP_FAULTS holds rules separated by ';', each "op,path,after,action[,argument]":
//   op      read | write | copy_file_range | fsync | rename | rename_noreplace | link |
//           unlink | flock | mkdir
//           (read and write also cover fread/fwrite and each side of copy_file_range;
//           fsync covers fdatasync; rename covers renameat and renameat2; rename_noreplace
//           only renameat2 with RENAME_NOREPLACE; link covers linkat; unlink covers
//           unlinkat and remove; mkdir covers mkdirat)
//   path    a substring of the file's path (for rename and link: of either path), in which
//           '*' stands for any run of characters
//   after   bytes that pass before the fault (read, write, copy_file_range), or calls
//           that succeed before it (the other calls). A call that crosses the count is cut
//           short at it, as a disk that fills up does, and the next one meets the fault.
//   action  an errno name (EIO, ENOSPC, EDQUOT, EROFS, EXDEV): this and every later
//           matching call fails with it;
//           eof: reads find the end of the file there (a source that shrank);
//           vanish: `argument` is a folder, which is renamed to "<folder>.gone" at that
//           moment (a disk pulled out), and the call goes on;
//           hold (any call but copy_file_range): the first matching call makes the file
//           "<argument>.held", then waits until a file `argument` exists (at most a
//           minute), and goes on: a step held back while the test does something beside it;
//           cut: `argument` is a folder on an ext4 file system, which is shut down at that
//           moment without writing its journal, as a power cut leaves it (root only), and
//           the call goes on (and fails);
//           kill: the process is killed (SIGKILL) at that moment, before the call, as
//           kill -9 or a crash would end it.
// Adding a mode: a value of Kind, its name in kKinds, and its case in Trigger. A mode that
// needs to see the bytes sets seesBytes, so that copy_file_range falls back to read and
// write for its files; Trigger then gets the bytes of each write (`data`) and may hand back
// other bytes to be written in their place (Verdict::replacement).
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Op {
  Read,
  Write,
  CopyFileRange,
  Fsync,
  Rename,
  RenameNoReplace,
  Link,
  Unlink,
  Flock,
  Mkdir
};
enum class Kind { Fail, Eof, Vanish, Hold, Cut, Kill };

struct KindName {
  const char* name;
  Kind kind;
  bool seesBytes;
};
constexpr KindName kKinds[] = {
    {"eof", Kind::Eof, false}, {"vanish", Kind::Vanish, false}, {"hold", Kind::Hold, false},
    {"cut", Kind::Cut, false}, {"kill", Kind::Kill, false},
};

// From the kernel's fs/ext4/ext4.h, which no installed header carries.
constexpr unsigned long kExt4Shutdown = _IOR('X', 125, std::uint32_t);
constexpr std::uint32_t kGoingNoLogFlush = 0x2;

struct ErrnoName {
  const char* name;
  int value;
};
constexpr ErrnoName kErrnos[] = {
    {"EIO", EIO},       {"ENOSPC", ENOSPC},         {"EDQUOT", EDQUOT}, {"EROFS", EROFS},
    {"EXDEV", EXDEV},   {"EACCES", EACCES},         {"EINVAL", EINVAL}, {"EPERM", EPERM},
    {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}, {"ENOLCK", ENOLCK}};

struct Rule {
  Op op = Op::Read;
  std::string path;
  unsigned long long after = 0;
  unsigned long long seen = 0;  // bytes or calls that passed
  Kind kind = Kind::Fail;
  bool seesBytes = false;
  int error = EIO;
  std::string argument;
  bool spent = false;  // a one-time action that has happened
};

pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t once = PTHREAD_ONCE_INIT;
std::vector<Rule>* rules = nullptr;

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool ParseRule(const std::string& text, Rule& rule) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() < 4) return false;
  static const std::pair<const char*, Op> ops[] = {
      {"read", Op::Read},   {"write", Op::Write},   {"copy_file_range", Op::CopyFileRange},
      {"fsync", Op::Fsync}, {"rename", Op::Rename}, {"rename_noreplace", Op::RenameNoReplace},
      {"link", Op::Link},   {"unlink", Op::Unlink}, {"flock", Op::Flock},
      {"mkdir", Op::Mkdir}};
  bool known = false;
  for (const auto& [name, op] : ops) {
    if (fields[0] == name) rule.op = op, known = true;
  }
  if (!known) return false;
  rule.path = fields[1];
  rule.after = std::strtoull(fields[2].c_str(), nullptr, 10);
  known = false;
  for (const KindName& kind : kKinds) {
    if (fields[3] == kind.name)
      rule.kind = kind.kind, rule.seesBytes = kind.seesBytes, known = true;
  }
  for (const ErrnoName& error : kErrnos) {
    if (fields[3] == error.name) rule.kind = Kind::Fail, rule.error = error.value, known = true;
  }
  if (fields.size() > 4) rule.argument = fields[4];
  return known;
}

void Load() {
  rules = new std::vector<Rule>;
  const char* text = std::getenv("CAMDROP_FAULTS");
  if (text == nullptr) return;
  std::string all = text;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t semicolon = all.find(';', start);
    std::string one = all.substr(start, semicolon - start);
    Rule rule;
    if (!one.empty()) {
      if (ParseRule(one, rule)) {
        rules->push_back(rule);
      } else {
        // Not through stdio: its write would come back here.
        static const char message[] = "fault_inject: a rule in CAMDROP_FAULTS is not understood\n";
        Real<ssize_t (*)(int, const void*, size_t)>("write")(2, message, sizeof message - 1);
        std::abort();
      }
    }
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
}

std::string PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  ssize_t n = readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool Matches(const Rule& rule, Op op, const std::string& path) {
  if (rule.op != op || path.empty()) return false;
  if (rule.path.find('*') == std::string::npos) return path.find(rule.path) != std::string::npos;
  return fnmatch(("*" + rule.path + "*").c_str(), path.c_str(), 0) == 0;
}

struct Verdict {
  bool proceed = true;  // make the real call
  long result = 0;      // else return this, with errno set
  int error = 0;
  std::string holdUntil;    // wait for this file to exist, without the lock, then go on
  bool replaced = false;    // a write writes `replacement` instead of the caller's bytes
  std::string replacement;  // as many bytes as the call's count
};

// What a rule's fault does when a call reaches it. `data` holds the `count` bytes of a
// write, and is null for every other call. Called with the lock held.
Verdict Trigger(Rule& rule, const void* data, std::size_t count) {
  (void)data;
  (void)count;
  Verdict verdict;
  switch (rule.kind) {
    case Kind::Fail:
      verdict.proceed = false;
      verdict.result = -1;
      verdict.error = rule.error;
      break;
    case Kind::Eof:
      verdict.proceed = false;
      verdict.result = 0;
      break;
    case Kind::Vanish:
      if (!rule.spent) {
        rule.spent = true;
        std::string gone = rule.argument + ".gone";
        Real<int (*)(const char*, const char*)>("rename")(rule.argument.c_str(), gone.c_str());
      }
      break;
    case Kind::Hold:
      if (!rule.spent) {
        rule.spent = true;
        verdict.holdUntil = rule.argument;
      }
      break;
    case Kind::Cut:
      if (!rule.spent) {
        rule.spent = true;
        using Open = int (*)(const char*, int, ...);
        int folder = Real<Open>("open")(rule.argument.c_str(), O_RDONLY | O_DIRECTORY);
        std::uint32_t flags = kGoingNoLogFlush;
        if (folder < 0 || ioctl(folder, kExt4Shutdown, &flags) != 0) {
          static const char message[] = "fault_inject: the file system could not be cut off\n";
          Real<ssize_t (*)(int, const void*, size_t)>("write")(2, message, sizeof message - 1);
          std::abort();
        }
        close(folder);
      }
      break;
    case Kind::Kill: kill(getpid(), SIGKILL); break;
  }
  return verdict;
}

// One side of a data call: `count` is cut to what may pass before a matching rule's fault;
// a fault at the very start gives the verdict. `data`: the bytes of a write, else null.
Verdict Limit(Op op, const std::string& path, std::size_t& count, const void* data = nullptr) {
  Verdict verdict;
  for (Rule& rule : *rules) {
    if (!Matches(rule, op, path) || rule.spent) continue;
    unsigned long long left = rule.seen < rule.after ? rule.after - rule.seen : 0;
    if (left == 0) {
      Verdict fault = Trigger(rule, data, count);
      if (!fault.proceed || fault.replaced || !fault.holdUntil.empty()) return fault;
    } else if (left < count) {
      count = static_cast<std::size_t>(left);
    }
  }
  return verdict;
}

void Count(Op op, const std::string& path, unsigned long long amount) {
  for (Rule& rule : *rules) {
    if (Matches(rule, op, path)) rule.seen += amount;
  }
}

// Gives back what a call reserved with Count and did not do.
void Uncount(Op op, const std::string& path, unsigned long long amount) {
  for (Rule& rule : *rules) {
    if (Matches(rule, op, path)) rule.seen -= amount;
  }
}

struct Guard {
  Guard() {
    pthread_once(&once, Load);
    pthread_mutex_lock(&lock);
  }
  ~Guard() { pthread_mutex_unlock(&lock); }
};

// Says that the call is held, then waits for `gate` to exist.
void Hold(const std::string& gate) {
  const std::string held = gate + ".held";
  int fd = Real<int (*)(const char*, int, ...)>("open")(held.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd >= 0) close(fd);
  for (int i = 0; i < 6000 && access(gate.c_str(), F_OK) != 0; ++i) usleep(10 * 1000);
}

// read and write on a descriptor; fread and fwrite use the same rules. `call` makes the
// real call with a buffer (for writes: the caller's, or the bytes a mode put in their place)
// and a count.
template <typename Call>
long DataCall(Op op, int fd, const void* data, std::size_t count, Call call) {
  std::string path = PathOf(fd);
  Verdict verdict;
  {
    // The bytes are counted before the call, under the lock: calls on several threads at
    // once never all pass a count that only one of them may cross.
    Guard guard;
    verdict = Limit(op, path, count, op == Op::Write ? data : nullptr);
    if (verdict.proceed) Count(op, path, count);
  }
  if (!verdict.proceed) {
    errno = verdict.error;
    return verdict.result;
  }
  if (!verdict.holdUntil.empty()) Hold(verdict.holdUntil);
  long done = verdict.replaced ? call(verdict.replacement.data(), count) : call(data, count);
  const std::size_t passed = done > 0 ? static_cast<std::size_t>(done) : 0;
  if (passed < count) {
    Guard guard;
    Uncount(op, path, count - passed);
  }
  return done;
}

int CountedCall(Op op, const std::string& a, const std::string& b) {
  std::string hold;
  {
    Guard guard;
    for (Rule& rule : *rules) {
      if (!Matches(rule, op, a) && !Matches(rule, op, b)) continue;
      if (rule.seen >= rule.after && !rule.spent) {
        Verdict fault = Trigger(rule, nullptr, 0);
        if (!fault.proceed) {
          errno = fault.error;
          return -1;
        }
        if (!fault.holdUntil.empty()) hold = fault.holdUntil;
      }
      ++rule.seen;
    }
  }
  if (!hold.empty()) Hold(hold);
  return 0;
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t count) {
  static auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
  return DataCall(Op::Read, fd, buffer, count,
                  [&](const void*, std::size_t n) { return real(fd, buffer, n); });
}

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  return DataCall(Op::Write, fd, buffer, count,
                  [&](const void* bytes, std::size_t n) { return real(fd, bytes, n); });
}

// A fault that never reached the real stdio call leaves the stream's error indicator set,
// as the real call does when its read or write fails: ferror() must see it. glibc keeps
// the indicator in the stream's flags.
static void MarkStreamError(FILE* stream) { stream->_flags |= _IO_ERR_SEEN; }

// stdio goes on until all is done or a call fails, so a cut-short count is followed by the
// fault itself, which leaves its errno as a real disk would.
size_t fread(void* buffer, size_t size, size_t items, FILE* stream) {
  static auto real = Real<size_t (*)(void*, size_t, size_t, FILE*)>("fread");
  if (size == 0) return real(buffer, size, items, stream);
  std::size_t total = 0;
  while (total < size * items) {
    char* at = static_cast<char*>(buffer) + total;
    long got = DataCall(
        Op::Read, fileno(stream), at, size * items - total,
        [&](const void*, std::size_t n) { return static_cast<long>(real(at, 1, n, stream)); });
    if (got < 0) MarkStreamError(stream);
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total / size;
}

size_t fwrite(const void* buffer, size_t size, size_t items, FILE* stream) {
  static auto real = Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (size == 0) return real(buffer, size, items, stream);
  std::size_t total = 0;
  while (total < size * items) {
    const char* at = static_cast<const char*>(buffer) + total;
    long put = DataCall(Op::Write, fileno(stream), at, size * items - total,
                        [&](const void* bytes, std::size_t n) {
                          return static_cast<long>(real(bytes, 1, n, stream));
                        });
    if (put < 0) MarkStreamError(stream);
    if (put <= 0) break;
    total += static_cast<std::size_t>(put);
  }
  return total / size;
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count,
                        unsigned int flags) {
  static auto real =
      Real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
  const std::string from = PathOf(in);
  const std::string to = PathOf(out);
  Verdict verdict;
  {
    Guard guard;
    for (const Rule& rule : *rules) {
      // The bytes never reach this process: let the caller read and write them.
      if (rule.seesBytes && (Matches(rule, Op::Read, from) || Matches(rule, Op::Write, to))) {
        errno = EXDEV;
        return -1;
      }
    }
    verdict = Limit(Op::CopyFileRange, from, count);
    if (verdict.proceed) verdict = Limit(Op::CopyFileRange, to, count);
    if (verdict.proceed) verdict = Limit(Op::Read, from, count);
    if (verdict.proceed) verdict = Limit(Op::Write, to, count);
  }
  if (!verdict.proceed) {
    errno = verdict.error;
    return verdict.result;
  }
  ssize_t done = real(in, inOffset, out, outOffset, count, flags);
  if (done > 0) {
    Guard guard;
    Count(Op::CopyFileRange, from, static_cast<unsigned long long>(done));
    if (to != from) Count(Op::CopyFileRange, to, static_cast<unsigned long long>(done));
    Count(Op::Read, from, static_cast<unsigned long long>(done));
    Count(Op::Write, to, static_cast<unsigned long long>(done));
  }
  return done;
}

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (CountedCall(Op::Fsync, PathOf(fd), {}) != 0) return -1;
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  if (CountedCall(Op::Fsync, PathOf(fd), {}) != 0) return -1;
  return real(fd);
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (CountedCall(Op::Rename, from, to) != 0) return -1;
  return real(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  if (CountedCall(Op::Rename, from, to) != 0) return -1;
  return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  if ((flags & RENAME_NOREPLACE) != 0 && CountedCall(Op::RenameNoReplace, from, to) != 0) {
    return -1;
  }
  if (CountedCall(Op::Rename, from, to) != 0) return -1;
  return real(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("link");
  if (CountedCall(Op::Link, from, to) != 0) return -1;
  return real(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  static auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  if (CountedCall(Op::Link, from, to) != 0) return -1;
  return real(fromFolder, from, toFolder, to, flags);
}

int flock(int fd, int operation) {
  static auto real = Real<int (*)(int, int)>("flock");
  if (CountedCall(Op::Flock, PathOf(fd), {}) != 0) return -1;
  return real(fd, operation);
}

int unlink(const char* path) {
  static auto real = Real<int (*)(const char*)>("unlink");
  if (CountedCall(Op::Unlink, path, {}) != 0) return -1;
  return real(path);
}

int unlinkat(int folder, const char* path, int flags) {
  static auto real = Real<int (*)(int, const char*, int)>("unlinkat");
  if (CountedCall(Op::Unlink, path, {}) != 0) return -1;
  return real(folder, path, flags);
}

int mkdir(const char* path, mode_t mode) {
  static auto real = Real<int (*)(const char*, mode_t)>("mkdir");
  if (CountedCall(Op::Mkdir, path, {}) != 0) return -1;
  return real(path, mode);
}

int mkdirat(int folder, const char* path, mode_t mode) {
  static auto real = Real<int (*)(int, const char*, mode_t)>("mkdirat");
  if (CountedCall(Op::Mkdir, path, {}) != 0) return -1;
  return real(folder, path, mode);
}

int remove(const char* path) {
  static auto real = Real<int (*)(const char*)>("remove");
  if (CountedCall(Op::Unlink, path, {}) != 0) return -1;
  return real(path);
}

}  // extern "C"
