// The file layer: opening and closing units (a replaced file takes its name
// only at a successful close), formatted lines, framed unformatted records,
// direct-access and stream transfers over buffered positioned I/O, positioning,
// inquiries by name and unit, and the status codes and messages of failed
// operations.

#include "fileio/fio.h"
#include "fileio/fio_discard.h"
#include "fileio/fio_mapping.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <system_error>
#include <utility>


namespace fio {
namespace {

constexpr std::size_t buffer_bytes = 256 * 1024;  // write and read buffer of a unit
constexpr std::size_t jump_fill_bytes = 32 * 1024;  // first fill of the read buffer after a jump
// Most bytes of a peek that is taken for the next step of a forward walk.
constexpr std::size_t walk_peek_bytes = 64;
constexpr std::int64_t max_frame = 0x7fffffff;    // largest payload a 4-byte length frame holds
// How long an open waits for a reader of a pipe to write into, and the step.
constexpr int pipe_wait_ms = 1000;
constexpr int pipe_wait_step_ms = 10;

// ---- Read-only mappings -------------------------------------------------
// A unit that only reads a regular unformatted file reads it through a
// read-only shared mapping of the file, made at its first read and covering
// the file's size then: its small reads, peeks and views take the bytes from
// there, with no system call and no copy into the read buffer. Bytes past the
// mapping (the file grew since) come through the read buffer as for any
// other unit. A file no larger than the first window of a read buffer is
// read whole by one fill: mapping it would only add the mapping's own calls.
constexpr std::size_t map_min_bytes = jump_fill_bytes;
// Only transfers of fewer bytes than a first window take their bytes from the
// mapping: larger ones go through the read buffer (or straight from the file)
// as before, since mapping in the pages of a bulk transfer costs more than
// the copy it saves.
constexpr std::size_t map_transfer_bytes = jump_fill_bytes;
// The largest file mapped (a bound far below the address space of a 64-bit
// process; a larger file, or one the system will not map, is read as before).
constexpr std::uint64_t map_max_bytes = std::uint64_t{1} << 40;

// A file cut short by another process while mapped makes an access past its
// new end a bus error. The guard: a process-wide handler that, for a fault
// inside one of our mappings, lays zero-filled pages over the rest of that
// mapping and marks it damaged; the unit reports a read error from then on,
// also for the call during which the fault came. Faults elsewhere go on to
// whatever handled them before. The table of live mappings is fixed (one
// slot per unit the pool can hand out, and some): a unit that finds no free
// slot reads through its buffer.
struct map_slot {
  std::atomic<std::uintptr_t> base{0};  // 0: free
  std::atomic<std::size_t> len{0};
  std::atomic<bool> damaged{false};
};
constexpr std::size_t map_slot_count = 1100;
map_slot g_map_slots[map_slot_count];
struct sigaction g_bus_before {};
std::atomic<bool> g_bus_guarded{false};
std::uintptr_t g_page_bytes = 4096;
bool g_map_reads = true;  // off only for tests comparing with the read buffer

extern "C" void on_bus_error(int sig, siginfo_t* info, void* context) {
  const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (map_slot& s : g_map_slots) {
    const std::uintptr_t base = s.base.load(std::memory_order_acquire);
    if (base == 0 || addr < base) continue;
    const std::size_t len = s.len.load(std::memory_order_relaxed);
    if (addr - base >= len) continue;
    const std::uintptr_t from = addr & ~(g_page_bytes - 1);
    const std::uintptr_t end = (base + len + g_page_bytes - 1) & ~(g_page_bytes - 1);
    void* p = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) break;  // nothing to put there: the fault takes its course
    s.damaged.store(true, std::memory_order_release);
    return;  // the access is made again, and finds zeros
  }
  if ((g_bus_before.sa_flags & SA_SIGINFO) != 0 && g_bus_before.sa_sigaction != nullptr) {
    g_bus_before.sa_sigaction(sig, info, context);
    return;
  }
  if (g_bus_before.sa_handler != SIG_DFL && g_bus_before.sa_handler != SIG_IGN) {
    g_bus_before.sa_handler(sig);
    return;
  }
  // The default action: the fault made again (or the signal raised again) ends the process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  if (info->si_code <= 0) ::raise(sig);  // sent, not a fault
}

void guard_bus_errors() {
  if (g_bus_guarded.load(std::memory_order_relaxed)) return;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) g_page_bytes = static_cast<std::uintptr_t>(page);
  struct sigaction sa {};
  sa.sa_sigaction = on_bus_error;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  if (::sigaction(SIGBUS, &sa, &g_bus_before) == 0) g_bus_guarded.store(true, std::memory_order_relaxed);
}

// A free slot for a mapping, or -1.
int free_map_slot() {
  for (std::size_t k = 0; k < map_slot_count; ++k) {
    if (g_map_slots[k].base.load(std::memory_order_relaxed) == 0) return static_cast<int>(k);
  }
  return -1;
}

// One open unit: the file descriptor, its open parameters and a write buffer
// and a read buffer over positioned I/O (pread/pwrite), so that the current
// position is ours and never the descriptor's.
// Gives the temporary at path the name target, in one step: whoever opens
// target finds either the old file or the new one, whole. An existing regular
// file is swapped with the temporary, so that the old file then stands under
// the temporary's name: a plain rename over it would make the file system
// start writing the new file's data to the disk at once (its guard for files
// replaced by rename), which the writer would then wait for. With keep_old
// the old file stays there (swapped is then set), else it is removed.
// Returns 0 or errno.
int take_name(const std::string& path, const std::string& target, bool keep_old, bool& swapped, dev_t was_dev,
              ino_t was_ino) {
  swapped = false;
  struct stat st {};
  // The file (was_dev, was_ino) stood there when the unit was opened: what
  // stands there now instead (a symbolic link, another file) was put there
  // by another hand, and nothing is put over it or through it. Where
  // nothing stands now, the new file takes the free name.
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno;
    return ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  }
  if (!S_ISREG(st.st_mode) || st.st_dev != was_dev || st.st_ino != was_ino) return err_changed_under_run;
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (keep_old) {
      swapped = true;
    } else {
      ::unlink(path.c_str());  // the old file, now under the temporary's name
    }
    return 0;
  }
  return ::rename(path.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// A descriptor held on a file of the run (O_PATH: it reads and writes
// nothing): while it is held the file's inode stays in use, so that its
// device and inode number are never given to another file, such as a
// symbolic link or a copy that another hand puts under the file's name after
// removing it. Its identity is then a sure test of the file under a name.
class held_file {
 public:
  held_file() = default;
  held_file(const held_file&) = delete;
  held_file& operator=(const held_file&) = delete;
  held_file(held_file&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  held_file& operator=(held_file&& o) noexcept {
    if (this != &o) {
      release();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~held_file() { release(); }
  // Holds the file standing under the absolute name (a symbolic link itself
  // when one stands there); st receives its status. False when none stands.
  bool hold(const std::string& name, struct stat& st) {
    release();
    const int fd = ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// st (what lstat gives under a name) is the regular file (dev, ino), not a
// symbolic link or another file.
bool is_file(const struct stat& st, dev_t dev, ino_t ino) {
  return S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
}

class unit_file;
// The journal of the run's files (below): the temporary of f takes its name;
// the first change of a file written in place keeps its old contents first.
int give_name(unit_file& f);
int keep_before_change(unit_file& f);

class unit_file {
 public:
  int fd = -1;
  open_spec spec;
  std::string canon;      // canonical path, empty for scratch files
  std::string path;       // the file the descriptor was opened on (the temporary while replacing)
  std::string target;     // absolute name the temporary takes at close; empty when not replacing
  dev_t target_dev = 0;   // the file under target when the unit was opened
  ino_t target_ino = 0;
  held_file target_held;  // that file, held while the unit is open
  bool keep = false;      // the open succeeded: at the end of the process the file is kept
  bool seekable = true;   // false for pipes and terminals: plain read and write, in order
  bool regular = false;   // a regular file (a read-only unit may map it)
  bool passes_through = false;  // a pipe or character device: what is written goes on at once
  std::int64_t stream_off = 0;  // not seekable: bytes read from the descriptor so far
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t pos = 0;   // offset of the next byte
  std::int64_t size = 0;  // size of the file including buffered writes
  bool at_eof = false;    // sequential: a read met the end of file, or end_file was done
  bool check_newline = false;  // formatted: before the next write, make sure a newline precedes it
  bool made_here = false;  // the open made the file (no file stood under its name)
  int write_err = 0;       // errno of a write that failed: the unit's writing has failed for good
  // An existing file written in place: its size at the open (-1 for any
  // other file), and the lowest offset written or cut since. A failed write
  // that only added to the file is taken back by cutting the file to that
  // size again; one that changed bytes before it leaves the file damaged.
  std::int64_t size_at_open = -1;
  std::int64_t lowest_change = std::numeric_limits<std::int64_t>::max();
  // An existing file written in place that the run's journal does not hold
  // yet: its old contents are kept before the first change (see the journal).
  bool keep_old_first = false;
  // The file is one of the run's new files that take their names only when
  // the run completes (see begin_run): path is its temporary, target the
  // name; named: that temporary is already what the run holds under the
  // name (a made file from its open on, a replacing one from its close or
  // flush).
  bool staged = false;
  bool named = false;

  unit_file() = default;
  unit_file(const unit_file&) = delete;
  unit_file& operator=(const unit_file&) = delete;
  ~unit_file() {
    drop_map();
    if (fd >= 0) {
      const int err = keep ? flush_writes() : 0;
      ::close(fd);
      if (!target.empty()) {
        // A write that failed leaves the old file, never a part of the new one.
        if (!keep || err != 0 || give_name(*this) != 0) ::unlink(path.c_str());
      } else if (keep && err != 0 && made_here) {
        ::unlink(path.c_str());  // a new file cut short goes
      } else if (keep && err != 0) {
        restore_after_failed_write();
      }
    }
  }

  // After a failed write to an existing file written in place: the file cut
  // back to its size at the open (what was added goes). True when the file
  // is as it was (or was not such a file); false when bytes before its old
  // end were changed too, or it could not be cut.
  bool restore_after_failed_write() const {
    if (size_at_open < 0 || !target.empty() || made_here) return true;
    const bool cut = ::truncate(path.c_str(), static_cast<off_t>(size_at_open)) == 0;
    return cut && lowest_change >= size_at_open;
  }

  bool is_read_only() const { return spec.action == file_action::read; }

  // Writes the buffered bytes; returns 0 or errno. Staged bytes (see room)
  // move to the start of the buffer, still after the buffered ones.
  int flush_writes() {
    if (write_err != 0) {  // the file is already short of earlier bytes: these are dropped
      if (staged_ > 0 && wlen_ > 0) std::memmove(wbuf_.get(), wbuf_.get() + wlen_, staged_);
      wlen_ = 0;
      return write_err;
    }
    std::size_t done = 0;
    int err = 0;
    while (done < wlen_) {
      ssize_t n = seekable ? ::pwrite(fd, wbuf_.get() + done, wlen_ - done,
                                      static_cast<off_t>(wstart_ + static_cast<std::int64_t>(done)))
                           : ::write(fd, wbuf_.get() + done, wlen_ - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (staged_ > 0 && wlen_ > 0) std::memmove(wbuf_.get(), wbuf_.get() + wlen_, staged_);
    wlen_ = 0;
    write_err = err;
    return err;
  }

  // Writes n bytes at offset at (through the buffer when they follow the
  // buffered bytes). Returns 0 or errno.
  int put(std::int64_t at, const char* p, std::size_t n) {
    if (n == 0) return 0;
    if (keep_old_first) [[unlikely]] {
      if (int e = keep_before_change(*this)) return e;
    }
    rlen_ = 0;  // the read buffer may now be stale
    lowest_change = std::min(lowest_change, at);
    if (wlen_ > 0 && at != wstart_ + static_cast<std::int64_t>(wlen_)) {
      if (int e = flush_writes()) return e;
    }
    size = std::max(size, at + static_cast<std::int64_t>(n));
    if (wlen_ == 0) wstart_ = at;
    if (wlen_ + n > buffer_bytes) {
      if (int e = flush_writes()) return e;
      if (n >= buffer_bytes) return write_all(at, p, n);
      wstart_ = at;
    }
    if (!wbuf_) wbuf_ = std::make_unique_for_overwrite<char[]>(2 * buffer_bytes);
    // Staged bytes stay after the buffered ones.
    if (staged_ > 0) std::memmove(wbuf_.get() + wlen_ + n, wbuf_.get() + wlen_, staged_);
    std::memcpy(wbuf_.get() + wlen_, p, n);
    wlen_ += n;
    return 0;
  }

  // Room for n bytes right after the buffered ones (n at most buffer_bytes),
  // where a caller lays out bytes before it writes them (commit_room): the
  // staged bytes. Its first bytes may hold bytes staged before: they are kept
  // (moved along when the buffer is written or grows meanwhile), so the room
  // is asked for again, with the bytes kept, before each new use.
  char* room(std::size_t n) {
    if (!wbuf_) wbuf_ = std::make_unique_for_overwrite<char[]>(2 * buffer_bytes);
    staged_ = n;
    return wbuf_.get() + wlen_;
  }

  // Gives the room up (its bytes are no longer kept); returns err.
  int give_up_room(int err) {
    staged_ = 0;
    return err;
  }

  // Writes the first n staged bytes at offset at, as put(at, them, n) would
  // (the same writes of the buffer to the file, at the same moments), with
  // no copy where they are buffered as they lie. The room is given up, also
  // on failure (its bytes are then lost, as put's would be). Returns 0 or errno.
  int commit_room(std::int64_t at, std::size_t n) {
    staged_ = n;
    if (n == 0) return 0;
    if (keep_old_first) [[unlikely]] {
      if (int e = keep_before_change(*this)) return give_up_room(e);
    }
    rlen_ = 0;  // the read buffer may now be stale
    lowest_change = std::min(lowest_change, at);
    if (wlen_ > 0 && at != wstart_ + static_cast<std::int64_t>(wlen_)) {
      if (int e = flush_writes()) return give_up_room(e);
    }
    size = std::max(size, at + static_cast<std::int64_t>(n));
    if (wlen_ == 0) wstart_ = at;
    if (wlen_ + n > buffer_bytes) {
      if (int e = flush_writes()) return give_up_room(e);
      staged_ = 0;
      if (n >= buffer_bytes) return write_all(at, wbuf_.get(), n);
      wstart_ = at;
    }
    staged_ = 0;
    wlen_ += n;
    return 0;
  }

  int put_fill(std::int64_t at, char c, std::size_t n) {
    char block[4096];
    std::memset(block, c, sizeof block);
    while (n > 0) {
      std::size_t k = std::min(n, sizeof block);
      if (int e = put(at, block, k)) return e;
      at += static_cast<std::int64_t>(k);
      n -= k;
    }
    return 0;
  }

  // Reads up to n bytes at offset at; got receives the count (less than n only
  // at the end of the file). Returns 0 or errno.
  int get(std::int64_t at, char* p, std::size_t n, std::size_t& got) {
    got = 0;
    if (wlen_ > 0) {
      if (int e = flush_writes()) return e;
    }
    if (!map_tried_) try_map();
    if (int e = map_error()) return e;
    if (copy_mapped(at, p, n, got)) return map_error();
    while (got < n) {
      std::int64_t off = at + static_cast<std::int64_t>(got);
      if (off >= rstart_ && off < rstart_ + static_cast<std::int64_t>(rlen_)) {
        std::size_t k = std::min(n - got, static_cast<std::size_t>(rstart_ + static_cast<std::int64_t>(rlen_) - off));
        std::memcpy(p + got, rbuf_.get() + (off - rstart_), k);
        got += k;
        continue;
      }
      if (seekable && n - got >= buffer_bytes) {  // large transfer: straight into the caller's memory
        ssize_t r = ::pread(fd, p + got, n - got, static_cast<off_t>(off));
        if (r < 0) {
          if (errno == EINTR) continue;
          return errno;
        }
        if (r == 0) return 0;
        got += static_cast<std::size_t>(r);
        continue;
      }
      int e = fill(off);
      if (e) return e;
      if (rlen_ == 0) return 0;
    }
    return 0;
  }

  // Reads up to n bytes at offset at like get, but leaves the read buffer as
  // it is: bytes it holds are taken from it, others are read directly. Small
  // reads scattered over a large file then read only their own bytes. (A few
  // bytes just past the buffered ones, or inside an announced read, fill the
  // buffer: see below.)
  int peek(std::int64_t at, char* p, std::size_t n, std::size_t& got) {
    got = 0;
    if (wlen_ > 0) {
      if (int e = flush_writes()) return e;
    }
    if (!map_tried_) try_map();
    if (int e = map_error()) return e;
    if (copy_mapped(at, p, n, got)) return map_error();
    if (rlen_ > 0 && at >= rstart_ && at + static_cast<std::int64_t>(n) <= rstart_ + static_cast<std::int64_t>(rlen_)) {
      std::memcpy(p, rbuf_.get() + (at - rstart_), n);
      got = n;
      return 0;
    }
    // Bytes inside an announced read (a length field peeked before its
    // record is read): the fill that read would make is made now, and both
    // are served from it, in one system call.
    if (hint_len_ > 0 && seekable && at >= hint_at_ &&
        at + static_cast<std::int64_t>(n) <= hint_at_ + static_cast<std::int64_t>(hint_len_)) {
      if (int e = fill(hint_at_)) return e;
      if (at + static_cast<std::int64_t>(n) <= rstart_ + static_cast<std::int64_t>(rlen_)) {
        std::memcpy(p, rbuf_.get() + (at - rstart_), n);
        got = n;
        return 0;
      }
    }
    // A few bytes just past the buffered ones (less than a window beyond
    // them) are the next step of a forward walk over the file's records, the
    // length field of the next record: the window from there on is read now,
    // growing as a read going on from the buffered bytes would, in place of
    // the peek's bytes alone and then the walk's next reads. Far peeks (over
    // a large block) still read only their own bytes.
    const std::int64_t buffered_end = rstart_ + static_cast<std::int64_t>(rlen_);
    if (hint_len_ == 0 && seekable && rlen_ > 0 && n <= walk_peek_bytes && at >= buffered_end &&
        at - buffered_end < static_cast<std::int64_t>(jump_fill_bytes)) {
      if (int e = fill(at, true)) return e;
      if (at + static_cast<std::int64_t>(n) <= rstart_ + static_cast<std::int64_t>(rlen_)) {
        std::memcpy(p, rbuf_.get() + (at - rstart_), n);
        got = n;
        return 0;
      }
    }
    while (got < n) {
      ssize_t r = ::pread(fd, p + got, n - got, static_cast<off_t>(at + static_cast<std::int64_t>(got)));
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (r == 0) return 0;
      got += static_cast<std::size_t>(r);
    }
    return 0;
  }

  // The n buffered bytes from offset at on, or nullptr when the read buffer
  // does not hold them all (or writes are pending, which may change them).
  // On a mapped unit also fewer than map_transfer_bytes bytes the mapping
  // holds (a read-only unit has no pending writes).
  const char* buffered(std::int64_t at, std::size_t n) {
    if (!map_tried_) try_map();
    if (const char* m = mapped_bytes(at, n)) return m;
    if (wlen_ > 0 || rlen_ == 0 || at < rstart_) return nullptr;
    if (at - rstart_ + static_cast<std::int64_t>(n) > static_cast<std::int64_t>(rlen_)) return nullptr;
    return rbuf_.get() + (at - rstart_);
  }

  // The n bytes at offset at in the mapping, for a transfer of fewer than
  // map_transfer_bytes bytes (at least one) that it holds whole; else nullptr.
  const char* mapped_bytes(std::int64_t at, std::size_t n) const {
    if (map_ == nullptr || n == 0 || n >= map_transfer_bytes || at < 0 ||
        at + static_cast<std::int64_t>(n) > static_cast<std::int64_t>(map_len_))
      return nullptr;
    return map_ + at;
  }

  // Copies the n bytes at offset at from the mapping when it holds them all
  // (got receives n); false when it does not.
  bool copy_mapped(std::int64_t at, char* p, std::size_t n, std::size_t& got) const {
    const char* m = mapped_bytes(at, n);
    if (m == nullptr) return false;
    std::memcpy(p, m, n);
    got = n;
    return true;
  }

  // The n bytes at p that a view hands out, when they lie in the mapping:
  // each of their pages touched, so that a file cut short shows now, as a
  // read error, and not as zeros in the caller's hands. Returns 0 or EIO.
  int check_view(const char* p, std::size_t n) const {
    if (map_ == nullptr || p < map_ || p >= map_ + map_len_ || n == 0) return map_error();
    const volatile char* q = p;
    for (std::size_t k = 0; k < n; k += 4096) (void)q[k];
    (void)q[n - 1];
    return map_error();
  }

  // EIO once the unit's mapping was found cut short (see the guard), else 0.
  int map_error() const {
    if (map_slot_ < 0) return 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return g_map_slots[map_slot_].damaged.load(std::memory_order_acquire) ? EIO : 0;
  }

  bool mapped() const { return map_ != nullptr; }

  // Maps the file when the unit may (a read-only unit of a regular file of
  // more than map_min_bytes): tried once, at the unit's first read.
  void try_map() {
    map_tried_ = true;
    // (Formatted files are read line by line through the read buffer.)
    if (!is_read_only() || !regular || !seekable || !g_map_reads || spec.form != file_form::unformatted) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    const auto bytes = static_cast<std::uint64_t>(st.st_size);
    if (st.st_size <= static_cast<off_t>(map_min_bytes) || bytes > map_max_bytes) return;
    const int slot = free_map_slot();
    if (slot < 0) return;
    guard_bus_errors();
    if (!g_bus_guarded.load(std::memory_order_relaxed)) return;
    void* p = ::mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return;
    map_slot& s = g_map_slots[slot];
    s.damaged.store(false, std::memory_order_relaxed);
    s.len.store(static_cast<std::size_t>(bytes), std::memory_order_relaxed);
    s.base.store(reinterpret_cast<std::uintptr_t>(p), std::memory_order_release);
    map_ = static_cast<const char*>(p);
    map_len_ = static_cast<std::size_t>(bytes);
    map_slot_ = slot;
  }

  // Gives the mapping up (at the close).
  void drop_map() {
    if (map_ == nullptr) return;
    g_map_slots[map_slot_].base.store(0, std::memory_order_release);
    ::munmap(const_cast<char*>(map_), map_len_);
    map_ = nullptr;
    map_len_ = 0;
    map_slot_ = -1;
  }

  // Reads the consecutive bytes from offset at on into parts in turn, in
  // calls of at most max_iov parts; got receives the bytes read (less than
  // the total only at the end of the file). Returns 0 or errno.
  int scatter(std::int64_t at, std::span<const std::span<std::byte>> parts, std::size_t& got) {
    got = 0;
    if (wlen_ > 0) {
      if (int e = flush_writes()) return e;
    }
    if (!seekable) {  // a pipe: read in order, part by part
      for (const auto& part : parts) {
        std::size_t n = 0;
        if (int e = get(at, reinterpret_cast<char*>(part.data()), part.size(), n)) return e;
        at += static_cast<std::int64_t>(n);
        got += n;
        if (n < part.size()) return 0;
      }
      return 0;
    }
    constexpr std::size_t max_iov = 512;
    std::vector<iovec> iov;
    std::size_t next = 0;  // first part not yet read whole
    std::size_t done_in_next = 0;  // bytes of it already read
    if (!map_tried_) try_map();
    if (int e = map_error()) return e;
    std::size_t want = 0;
    for (const auto& part : parts) want += part.size();
    // A record of a few parts within the mapping: copied from there (a large
    // one goes as from the file, as get's large transfers do).
    if (map_ != nullptr && at < static_cast<std::int64_t>(map_len_) && want < map_transfer_bytes) {
      for (; next < parts.size(); ++next) {
        const std::size_t room = map_len_ - static_cast<std::size_t>(at);
        done_in_next = std::min(parts[next].size(), room);
        if (done_in_next > 0) std::memcpy(parts[next].data(), map_ + at, done_in_next);
        at += static_cast<std::int64_t>(done_in_next);
        got += done_in_next;
        if (done_in_next < parts[next].size()) break;
        done_in_next = 0;
      }
      if (int e = map_error()) return e;
    }
    while (next < parts.size()) {
      if (parts[next].size() == done_in_next) {
        ++next;
        done_in_next = 0;
        continue;
      }
      iov.clear();
      for (std::size_t k = next; k < parts.size() && iov.size() < max_iov; ++k) {
        const std::size_t skip = k == next ? done_in_next : 0;
        if (parts[k].size() > skip) iov.push_back({parts[k].data() + skip, parts[k].size() - skip});
      }
      const ssize_t r = ::preadv(fd, iov.data(), static_cast<int>(iov.size()), static_cast<off_t>(at));
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (r == 0) break;
      auto left = static_cast<std::size_t>(r);
      at += r;
      got += left;
      while (left > 0) {
        const std::size_t room = parts[next].size() - done_in_next;
        const std::size_t k = std::min(room, left);
        done_in_next += k;
        left -= k;
        if (done_in_next == parts[next].size()) {
          ++next;
          done_in_next = 0;
        }
      }
    }
    return 0;
  }

  // Makes the read buffer start at offset at; rlen_ 0 means end of file.
  // going_on: the fill steps a forward walk, as one from the buffered bytes does.
  int fill(std::int64_t at, bool going_on = false) {
    if (wlen_ > 0) {
      if (int e = flush_writes()) return e;
    }
    if (!rbuf_) rbuf_ = std::make_unique_for_overwrite<char[]>(buffer_bytes);
    // A read that jumps elsewhere (a record looked up by position) fills a
    // small window first, so that scattered small reads do not each read
    // 256 KiB; each fill that goes on from the buffered bytes doubles the
    // window up to the whole buffer, so that a small header read past its
    // first window does not read 256 KiB either.
    // A read announced at this offset (expect) reads the bytes it said it
    // wants, however small or large; the announcement holds for one fill.
    const bool sequential = rlen_ > 0 && (going_on || at == rstart_ + static_cast<std::int64_t>(rlen_));
    std::size_t want = sequential ? std::clamp(2 * rlen_, jump_fill_bytes, buffer_bytes) : jump_fill_bytes;
    if (hint_len_ > 0) {
      if (at == hint_at_) want = std::min(hint_len_, buffer_bytes);
      hint_len_ = 0;
    }
    rstart_ = at;
    rlen_ = 0;
    if (!seekable && at != stream_off) return ESPIPE;  // a pipe is read once, in order
    for (;;) {
      ssize_t r = seekable ? ::pread(fd, rbuf_.get(), want, static_cast<off_t>(at))
                           : ::read(fd, rbuf_.get(), want);
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      rlen_ = static_cast<std::size_t>(r);
      if (!seekable) stream_off += r;
      return 0;
    }
  }

  // The next read from offset at on wants n bytes (0: no announcement).
  void expect(std::int64_t at, std::size_t n) {
    hint_at_ = at;
    hint_len_ = n;
  }

  // The buffered bytes from offset at on (filling the buffer when needed).
  int view_at(std::int64_t at, const char*& p, std::size_t& n) {
    if (int e = map_error()) return e;
    if (wlen_ > 0 || at < rstart_ || at >= rstart_ + static_cast<std::int64_t>(rlen_)) {
      if (int e = fill(at)) return e;
    }
    p = rbuf_.get() + (at - rstart_);
    n = rlen_ == 0 ? 0 : static_cast<std::size_t>(rstart_ + static_cast<std::int64_t>(rlen_) - at);
    return 0;
  }

  // The byte before offset at (got 0 when it cannot be had). A write-only unit
  // reads it through a read-only descriptor of its own.
  int byte_before(std::int64_t at, char& c, std::size_t& got) {
    got = 0;
    if (!seekable) return 0;
    if (spec.action != file_action::write) return get(at - 1, &c, 1, got);
    if (int e = flush_writes()) return e;
    if (canon.empty()) return 0;
    int rfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (rfd < 0) return 0;  // nothing to check against
    ssize_t r = ::pread(rfd, &c, 1, static_cast<off_t>(at - 1));
    ::close(rfd);
    if (r == 1) got = 1;
    return 0;
  }

  // Cuts the file at offset at. Returns 0 or errno.
  int truncate_at(std::int64_t at) {
    if (int e = flush_writes()) return e;
    if (keep_old_first && at < size) {
      if (int e = keep_before_change(*this)) return e;
    }
    rlen_ = 0;
    lowest_change = std::min(lowest_change, at);
    if (::ftruncate(fd, static_cast<off_t>(at)) != 0) return errno;
    size = at;
    return 0;
  }

 private:
  int write_all(std::int64_t at, const char* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
      ssize_t w = seekable ? ::pwrite(fd, p + done, n - done, static_cast<off_t>(at + static_cast<std::int64_t>(done)))
                           : ::write(fd, p + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        write_err = errno;
        return write_err;
      }
      done += static_cast<std::size_t>(w);
    }
    return 0;
  }


  // Written bytes not yet in the file (wlen_ of them, for offset wstart_ on),
  // then the staged bytes of a room (staged_ of them): at most buffer_bytes
  // of each, in a buffer made at the first write.
  std::unique_ptr<char[]> wbuf_;
  std::size_t wlen_ = 0;
  std::size_t staged_ = 0;
  std::int64_t wstart_ = 0;
  std::unique_ptr<char[]> rbuf_;  // buffer_bytes, made at the first fill; only read bytes are used
  const char* map_ = nullptr;     // the file's bytes 0 to map_len_, mapped read-only
  std::size_t map_len_ = 0;
  int map_slot_ = -1;             // its slot in the table of live mappings
  bool map_tried_ = false;        // the unit's first read has decided whether to map
  std::int64_t rstart_ = 0;
  std::size_t rlen_ = 0;
  std::int64_t hint_at_ = 0;   // offset of an announced read
  std::size_t hint_len_ = 0;   // its bytes; 0 when none is pending
};

// A file on disk: its device and inode, and its canonical path.
struct file_id {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string canon;
};

// What the run changed under one name (see begin_run): the file's earlier
// contents, kept under a temporary name beside it (none when the name was
// free), and the file the run put there last.
struct journal_entry {
  std::string target;  // absolute name
  std::string backup;  // the earlier file under a temporary name; empty: none was there
  dev_t dev = 0;       // device and inode of the file the run put there last (0: none now)
  ino_t ino = 0;
  std::string shown;   // the name as the run gave it first
  held_file held;      // that file, held while the run is under way
  // A name whose new contents wait beside it (see begin_run): the file that
  // holds them (empty: none, the run has not written it or has deleted it),
  // whether the run deleted the file, and the earlier file, which stays
  // under the name until the run completes (earlier: one stood there when
  // the run first wrote the name), held so that its identity stays sure.
  bool staging = false;
  std::string staged;
  bool removed = false;
  bool wrote = false;  // the run wrote or deleted the file (undo_run lists it)
  bool earlier = false;
  dev_t earlier_dev = 0;
  ino_t earlier_ino = 0;
  held_file earlier_held;
};

struct fio_state {
  // Declared before the units: a unit still open when the process ends gives
  // its file its name through the journal.
  bool journal_on = false;
  // The run's new files take their names at its end (off in a servant,
  // whose files its master reads while it goes, and for the files of the
  // folders listed in shared_dirs).
  bool staging = false;
  bool names_at_once = false;  // write_under_names: no staging in this process
  std::vector<std::string> shared_dirs;
  mode_t new_mode = 0644;      // bits of a new file: 0666 less the umask
  std::vector<journal_entry> journal;
  std::vector<std::string> made_dirs;  // folders the run made, in order
  std::string start_dir;               // the folder the run worked in at its start
  // Files of the run that could not be removed again (a folder made
  // read-only meanwhile): the temporary holding the new contents of a file
  // left as it was, or a new file; undo_run lists them.
  std::vector<undone_file> stranded;
  std::map<int, std::unique_ptr<unit_file>> units;
  std::vector<file_id> inputs;      // files the run reads: never written over
  std::vector<std::string> made;    // canonical names of the files this run made or replaced
  std::map<int, std::string> messages;  // message of the last operation per unit when it failed
  // The unit looked up last: a run of operations on one unit finds it at once.
  int last_unit = -1;
  unit_file* last_file = nullptr;
};

fio_state g;

// The open unit, or nullptr, when it is not the unit looked up last.
[[gnu::noinline]] unit_file* lookup_other(int unit) {
  auto it = g.units.find(unit);
  if (it == g.units.end()) return nullptr;
  g.last_unit = unit;
  g.last_file = it->second.get();
  return g.last_file;
}

// The open unit, or nullptr (the unit looked up last at once: every
// operation starts here).
inline unit_file* lookup(int unit) {
  if (g.last_file != nullptr && g.last_unit == unit) [[likely]] return g.last_file;
  return lookup_other(unit);
}

// Called whenever a unit is connected or disconnected.
void forget_lookup() {
  g.last_unit = -1;
  g.last_file = nullptr;
}

// The journal's absolute name abs as it can be reached now: where the folder
// the run works in was renamed under it, a name in that folder is reached
// through it (relative to it), wherever it now is.
std::string as_now(const std::string& abs) {
  const std::string& from = g.start_dir;
  if (from.empty() || abs.size() <= from.size() + 1 || abs.compare(0, from.size(), from) != 0 ||
      abs[from.size()] != '/')
    return abs;
  struct stat here {};
  struct stat was {};
  if (::stat(".", &here) != 0 || here.st_nlink == 0) return abs;
  if (::stat(from.c_str(), &was) == 0 && was.st_dev == here.st_dev && was.st_ino == here.st_ino) return abs;
  return abs.substr(from.size() + 1);
}

// A name as_now gave, shown whole.
std::string shown_now(const std::string& name) {
  if (name.empty() || name.front() == '/') return name;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? name : (here / name).string();
}

// Removes what a unit of the run wrote that is not to stay (path: its
// temporary, or a new file), noting it when it cannot go.
void drop_written(const unit_file& f, const std::string& given) {
  const std::string path = as_now(given);
  if (::unlink(path.c_str()) == 0 || !g.journal_on || f.spec.report) return;
  if (errno == ENOENT) {
    // Not there because its folder is gone (renamed or removed): what the
    // run wrote may still stand in the folder wherever it is now.
    struct stat st {};
    const std::string dir = std::filesystem::path(path).parent_path().string();
    if (f.target.empty() || dir.empty() || ::stat(dir.c_str(), &st) == 0) return;
    errno = ENOENT;
  }
  g.stranded.push_back(
      undone_file{f.spec.name, !f.target.empty(), errno, std::string(), f.target.empty() ? std::string() : shown_now(path)});
}

// Starts an operation on a unit: clears the unit's message.
inline void begin_op(int unit) {
  if (!g.messages.empty()) [[unlikely]] g.messages.erase(unit);
}

int fail(int unit, int code, std::string message) {
  g.messages[unit] = std::move(message);
  return code;
}

std::string os_text(int err) { return std::error_code(err, std::generic_category()).message(); }

std::string quoted(const unit_file& f) { return "'" + (f.canon.empty() ? std::string("(scratch)") : f.spec.name) + "'"; }

int os_fail(int unit, int err, const std::string& what, const unit_file& f) {
  return fail(unit, err, what + " " + quoted(f) + ": " + os_text(err));
}

// A read that failed: when it was the write of the unit's buffered bytes
// that failed, the message says so.
int read_fail(int unit, int err, const unit_file& f) {
  return os_fail(unit, err, f.write_err == err ? "Cannot write to file" : "Cannot read file", f);
}

[[gnu::cold, gnu::noinline]] void report_not_connected(int unit) {
  fail(unit, err_bad_unit, "Unit " + std::to_string(unit) + " is not connected");
}

// Looks the unit up for an operation; reports a unit that is not open.
inline unit_file* find(int unit) {
  unit_file* f = lookup(unit);
  if (f == nullptr) [[unlikely]] report_not_connected(unit);
  return f;
}

int check_read(int unit, const unit_file& f) {
  if (f.spec.action == file_action::write)
    return fail(unit, err_bad_action, "Cannot read from file opened for WRITE");
  return 0;
}

int check_write(int unit, const unit_file& f) {
  if (f.spec.action == file_action::read)
    return fail(unit, err_bad_action, "Cannot write to file opened for READ");
  return 0;
}

int check_kind(int unit, const unit_file& f, file_access access, std::optional<file_form> form,
               const char* what) {
  if (f.spec.access != access || (form && f.spec.form != *form))
    return fail(unit, err_option_conflict, std::string(what) + " not allowed on unit " + std::to_string(unit) +
                                               " (wrong access or form)");
  return 0;
}

// Unformatted records go on unformatted sequential units and on stream units,
// whose bytes take the same framing: a file may carry records written one
// after another among bytes written at positions (the older layout's records
// among a Header Array file's headers). On a stream unit a record is read at
// the unit's position and written at the end of the file, and an end of file
// met leaves no condition behind (the next operation names its position).
int check_record_kind(int unit, const unit_file& f, const char* what) {
  if (f.spec.access == file_access::stream) return 0;
  return check_kind(unit, f, file_access::sequential, file_form::unformatted, what);
}

// The checks of a stream read in their order (the unit's access and form,
// then its action), with the usual case passed at once.
inline int check_stream_read(int unit, const unit_file& f) {
  if (f.spec.access == file_access::stream && f.spec.action != file_action::write) return 0;
  if (int e = check_kind(unit, f, file_access::stream, std::nullopt, "Stream read")) return e;
  return check_read(unit, f);
}

std::string canonical_of(std::string_view name) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::path(std::string(name)), ec);
  if (ec) p = std::filesystem::absolute(std::filesystem::path(std::string(name)), ec).lexically_normal();
  return p.string();
}

// The path names something that is not a regular file (a device, pipe or
// folder, through a link or not): never deleted. A path that names nothing
// is not such a thing (deleting it reports that it is not there).
bool not_regular(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// An existing file that is to be replaced (st its status): a regular file must
// be writable by the user; a character device or pipe is taken as it is for
// sequential writing; anything else is refused. Returns 0 or the failure.
int check_replace(int unit, const open_spec& spec, const struct stat& st, const std::string& cannot) {
  if (S_ISDIR(st.st_mode)) return fail(unit, EISDIR, cannot + os_text(EISDIR));
  if (S_ISREG(st.st_mode)) {
    if (::faccessat(AT_FDCWD, spec.name.c_str(), W_OK, AT_EACCESS) != 0) {
      const int e = errno;
      return fail(unit, e, cannot + os_text(e));
    }
    return 0;
  }
  const bool stream_like = S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
  if (!stream_like || spec.access != file_access::sequential || spec.action == file_action::read)
    return fail(unit, err_not_regular, cannot + message_of(err_not_regular));
  return 0;
}

// The recorded input that is the file with status st and canonical path canon.
bool input_matches(const struct stat& st, const std::string& canon) {
  for (const file_id& i : g.inputs) {
    if ((i.dev == st.st_dev && i.ino == st.st_ino) || i.canon == canon) return true;
  }
  return false;
}

// Makes the temporary file that receives the new contents of the regular file
// name (whose status is old), in the same folder (so that renaming it is one
// step). It takes the old file's owner, group and permission bits, never
// wider than they were. Returns its descriptor, or -1 when none can be made
// there; path receives its absolute name and target the absolute name of the
// file.
// A temporary file beside the file abs (an absolute name), made and open:
// its descriptor, or -1 (errno set) when none can be made there; path
// receives its name.
// kind tells what it holds: "new" contents of the file, or the "old" ones
// kept aside (".<name>.trov-new-" or ".<name>.trov-old-" and six
// characters), so that a later run knows what a killed run left.
int temporary_beside(const std::filesystem::path& abs, std::string& path, std::string_view kind) {
  // Short enough for any file system's name limit, and showing whose it is.
  const std::string base = abs.filename().string().substr(0, 200);
  std::string templ = (abs.parent_path() / ("." + base + ".trov-" + std::string(kind) + "-XXXXXX")).string();
  int fd;
  do {
    fd = ::mkostemp(templ.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) path = templ;
  return fd;
}

// Gives the file on fd the owner and group of the file whose status is old,
// where the system lets us give them (the superuser any; an owner a group
// of its own), then its permission bits. Where the group could not be kept,
// the group gets no more than the others had.
void take_rights(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  mode_t mode = old.st_mode & 0777;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid) mode = (mode & 0707) | ((mode & (mode << 3)) & 0070);
  ::fchmod(fd, mode);
}

int open_temporary(const std::string& name, const struct stat& old, std::string& path, std::string& target) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(name), ec);
  if (ec || abs.filename().empty()) return -1;
  const int fd = temporary_beside(abs, path, "new");
  if (fd < 0) return -1;
  take_rights(fd, old);
  target = abs.string();
  return fd;
}

// ---- The journal of the run's files -------------------------------------
// While a run is under way (begin_run), every file a unit makes, replaces,
// changes in place or deletes is entered under its absolute name, once: its
// earlier contents stay on disk under a temporary name beside it (the old
// file itself, swapped out by the replacement or moved aside by the
// deletion; a copy for a file changed in place), and the file the run put
// there is known by device and inode. A run that completes drops the
// earlier contents (commit_run); one that does not puts them back and
// removes what the run made (undo_run). Reports of the run (spec.report)
// are not entered.

// The absolute name of a file for the journal: its folder's canonical path
// and its own name (a symbolic link there is the link, not its target).
std::string journal_name(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(name), ec).lexically_normal();
  if (ec || abs.filename().empty()) return abs.string();
  const std::filesystem::path dir = std::filesystem::weakly_canonical(abs.parent_path(), ec);
  return ec ? abs.string() : (dir / abs.filename()).string();
}

journal_entry* entry_of(const std::string& target) {
  for (journal_entry& e : g.journal) {
    if (e.target == target) return &e;
  }
  // The folder the run works in renamed under it: a name in it as it is
  // now reached is the name the journal holds under the folder's old name.
  if (g.journal.empty() || g.start_dir.empty()) return nullptr;
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string();
  if (ec || here == g.start_dir || target.size() <= here.size() + 1 || target.compare(0, here.size(), here) != 0 ||
      target[here.size()] != '/')
    return nullptr;
  const std::string was = g.start_dir + target.substr(here.size());
  for (journal_entry& e : g.journal) {
    if (e.target == was) return &e;
  }
  return nullptr;
}

// The absolute name's folder is one whose files other processes of the run
// read by name while it goes (a servant's work folder): its files take
// their names at once.
bool in_shared_dir(const std::string& target) {
  if (g.shared_dirs.empty()) return false;
  const std::string dir = std::filesystem::path(target).parent_path().string();
  return std::find(g.shared_dirs.begin(), g.shared_dirs.end(), dir) != g.shared_dirs.end();
}

// The file under the absolute name target (a file of the run, not a report)
// gets its new contents beside it, to take the name at the run's end.
bool stages(const std::string& target) { return g.journal_on && g.staging && !in_shared_dir(target); }

// The entry of a name whose new contents wait beside it, made when the run
// first writes it: what stands under the name then is noted and held.
journal_entry& staging_entry(const std::string& target, const std::string& shown) {
  if (journal_entry* e = entry_of(target)) {
    e->staging = true;
    return *e;
  }
  journal_entry& e = g.journal.emplace_back();
  e.target = target;
  e.shown = shown;
  e.staging = true;
  struct stat st {};
  if (e.earlier_held.hold(target, st) || ::lstat(target.c_str(), &st) == 0) {
    e.earlier = true;
    e.earlier_dev = st.st_dev;
    e.earlier_ino = st.st_ino;
  }
  return e;
}

// The staged entry of target, or nullptr.
journal_entry* staging_of(const std::string& target) {
  journal_entry* e = entry_of(target);
  return e != nullptr && e->staging ? e : nullptr;
}

// Something other than what stood there when the run first wrote the name
// (or, where nothing stood, anything) now stands under a staged name: put
// there by another hand.
bool staged_name_changed(const journal_entry& e) {
  struct stat st {};
  if (::lstat(as_now(e.target).c_str(), &st) != 0) return false;
  return !e.earlier || !is_file(st, e.earlier_dev, e.earlier_ino);
}

// The unit's file is no longer what the run holds under its name.
void unstage(const unit_file& f) {
  if (journal_entry* e = staging_of(f.target); e != nullptr && e->staged == f.path) e->staged.clear();
}

// The run's own file now stands under target (made there, or a temporary
// took the name), backup holding the earlier file when that was kept.
void note_ours(const std::string& target, std::string backup, const std::string& shown) {
  journal_entry* e = entry_of(target);
  if (e == nullptr) {
    g.journal.push_back(journal_entry{target, std::move(backup), 0, 0, shown});
    e = &g.journal.back();
  }
  // Not held only when no descriptor is to be had (their limit reached).
  struct stat st {};
  if (e->held.hold(target, st) || ::lstat(target.c_str(), &st) == 0) {
    e->dev = st.st_dev;
    e->ino = st.st_ino;
  }
}

int give_name(unit_file& f) {
  if (f.staged) {
    // The new contents become what the run holds under the name; they take
    // the name itself when the run completes.
    if (!g.journal_on) return 0;
    journal_entry& e = staging_entry(f.target, f.spec.name);
    // Another hand has put something under the name meanwhile: the run's
    // file is not to take its place.
    if (staged_name_changed(e)) return err_changed_under_run;
    if (f.named) return 0;
    if (!e.staged.empty() && e.staged != f.path) ::unlink(as_now(e.staged).c_str());
    e.staged = f.path;
    e.removed = false;
    e.wrote = true;
    f.named = true;
    return 0;
  }
  const bool journal = g.journal_on && !f.spec.report;
  const std::string target = journal ? journal_name(f.target) : std::string();
  bool swapped = false;
  if (int e = take_name(f.path, f.target, journal && entry_of(target) == nullptr, swapped, f.target_dev, f.target_ino))
    return e;
  std::string backup = swapped ? f.path : std::string();
  if (swapped) {
    // The earlier file now stands under the temporary's name: it goes under
    // a name that says it holds the earlier contents.
    std::string kept;
    const int fd = temporary_beside(std::filesystem::path(target), kept, "old");
    if (fd >= 0) {
      ::close(fd);
      if (::rename(f.path.c_str(), kept.c_str()) == 0) {
        backup = kept;
      } else {
        ::unlink(kept.c_str());
      }
    }
  }
  if (journal) note_ours(target, std::move(backup), f.spec.name);
  return 0;
}

// Copies the file at from into the open file out; returns 0 or errno.
int copy_contents(const std::string& from, int out) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int err = 0;
  std::vector<char> block(buffer_bytes);
  for (;;) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, block.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        err = errno;
        break;
      }
      done += w;
    }
    if (err != 0) break;
  }
  ::close(in);
  return err;
}

int keep_before_change(unit_file& f) {
  f.keep_old_first = false;
  if (!g.journal_on || f.spec.report || f.canon.empty()) return 0;
  const std::string target = journal_name(f.canon);
  if (stages(target) && (entry_of(target) == nullptr || staging_of(target) != nullptr)) {
    // The earlier file stays under its name: the unit goes on in a copy of
    // it, the run's new contents of the file.
    struct stat old {};
    if (::fstat(f.fd, &old) != 0) return errno;
    std::string copy;
    const int out = temporary_beside(std::filesystem::path(target), copy, "new");
    if (out < 0) return errno;
    take_rights(out, old);
    if (const int err = copy_contents(f.path, out); err != 0) {
      ::close(out);
      ::unlink(copy.c_str());
      return err;
    }
    struct stat now {};
    ::fstat(out, &now);
    ::close(f.fd);
    f.fd = out;
    f.path = copy;
    f.target = target;
    f.staged = true;
    f.named = true;
    f.dev = now.st_dev;
    f.ino = now.st_ino;
    journal_entry& e = staging_entry(target, f.spec.name);
    e.staged = copy;
    e.removed = false;
    e.wrote = true;
    return 0;
  }
  if (entry_of(target) != nullptr) return 0;
  struct stat old {};
  if (::fstat(f.fd, &old) != 0) return errno;
  std::string backup;
  const int out = temporary_beside(std::filesystem::path(target), backup, "old");
  if (out < 0) return errno;
  take_rights(out, old);
  int err = copy_contents(f.path, out);
  if (::close(out) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(backup.c_str());
    return err;
  }
  g.journal.push_back(journal_entry{target, backup, old.st_dev, old.st_ino, f.spec.name});
  // Held only while the name still shows the file the unit has open.
  held_file& held = g.journal.back().held;
  struct stat now {};
  if (!held.hold(target, now) || !is_file(now, old.st_dev, old.st_ino)) held.release();
  return 0;
}

// Deletes the file name (a regular file or a link): while a run is under way
// a file that was there before it is moved aside into the journal instead.
int remove_name(const std::string& name, bool report = false, bool under_name = false) {
  if (g.journal_on && !report) {
    const std::string target = journal_name(name);
    if (!under_name && stages(target) && (entry_of(target) == nullptr || staging_of(target) != nullptr)) {
      // The earlier file stays under its name until the run completes.
      const journal_entry* e = entry_of(target);
      const bool had = e != nullptr && !e->staged.empty();
      struct stat st {};
      const bool on_disk = ::lstat(target.c_str(), &st) == 0;
      if (!had && (!on_disk || (e != nullptr && e->removed))) return ENOENT;
      journal_entry& s = staging_entry(target, name);
      if (had) ::unlink(as_now(s.staged).c_str());
      s.staged.clear();
      s.removed = s.earlier;
      s.wrote = true;
      return 0;
    }
    if (journal_entry* e = entry_of(target)) {
      e->dev = 0;
      e->ino = 0;
      e->held.release();
    } else {
      struct stat st {};
      std::string backup;
      int fd = -1;
      if (::lstat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
          (fd = temporary_beside(std::filesystem::path(target), backup, "old")) >= 0) {
        ::close(fd);
        if (::rename(target.c_str(), backup.c_str()) == 0) {
          g.journal.push_back(journal_entry{target, backup, 0, 0, name});
          return 0;
        }
        ::unlink(backup.c_str());
      }
    }
  }
  return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

// Sequential write: the record written becomes the last one.
int prepare_sequential_write(int unit, unit_file& f) {
  f.at_eof = false;
  if (f.pos < f.size) {
    if (int e = f.truncate_at(f.pos)) return os_fail(unit, e, "Cannot write to file", f);
  }
  return 0;
}

void put_le32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}

std::uint32_t get_le32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
  return v;
}

// Reads one line from the current position (without its newline). A line of
// more than max_chars characters (a carriage return before the newline not
// counted) gives err_line_too_long and leaves the position at its start;
// nothing beyond max_chars + 1 characters is kept meanwhile. Returns 0,
// iostat_end, err_line_too_long or errno.
int next_line(unit_file& f, std::string* line, bool& got_any, std::size_t max_chars) {
  got_any = false;
  if (line) line->clear();
  const std::int64_t start = f.pos;
  const std::size_t room = max_chars + 1;  // the line and a carriage return
  std::size_t count = 0;
  char last = 0;
  for (;;) {
    const char* p;
    std::size_t n;
    if (int e = f.view_at(f.pos, p, n)) return e;
    if (n == 0 && got_any && count == room && last != '\r') {  // a last line without a newline
      f.pos = start;
      if (line) line->clear();
      return err_line_too_long;
    }
    if (n == 0) return got_any ? 0 : iostat_end;
    got_any = true;
    const void* nl = std::memchr(p, '\n', n);
    if (int e = f.map_error()) return e;  // the bytes looked at were cut off the file
    std::size_t k = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : n;
    const std::size_t total = count + k;
    if (k > 0) last = p[k - 1];
    if (total > room || (nl && total == room && last != '\r')) {
      f.pos = start;
      if (line) line->clear();
      return err_line_too_long;
    }
    count = total;
    if (line) line->append(p, k);
    if (nl) {
      f.pos += static_cast<std::int64_t>(k) + 1;
      return 0;
    }
    f.pos += static_cast<std::int64_t>(k);
  }
}

int too_long(int unit, const unit_file& f, std::size_t max_chars) {
  return fail(unit, err_line_too_long,
              "Line longer than " + std::to_string(max_chars) + " characters in file " + quoted(f));
}

// Reads the 4-byte frame at offset at. Returns 0, iostat_end (nothing there),
// err_corrupt_file (cut short) or errno.
int read_frame(unit_file& f, std::int64_t at, std::uint32_t& len) {
  char b[4];
  std::size_t got;
  if (int e = f.get(at, b, 4, got)) return e;
  if (got == 0) return iostat_end;
  if (got < 4) return err_corrupt_file;
  len = get_le32(b);
  return 0;
}

// Reads (or with payload null, skips) one unformatted sequential record.
int unformatted_record(int unit, unit_file& f, std::vector<std::byte>* payload) {
  std::uint32_t len = 0;
  int r = read_frame(f, f.pos, len);
  if (r == iostat_end) {
    if (f.spec.access == file_access::sequential) f.at_eof = true;
    return fail(unit, iostat_end, "End of file");
  }
  if (r == err_corrupt_file) return fail(unit, r, "Record length marker cut short in file " + quoted(f));
  if (r) return read_fail(unit, r, f);
  if (len > static_cast<std::uint32_t>(max_frame))
    return fail(unit, err_corrupt_file, "Bad record length marker in file " + quoted(f));
  std::int64_t body = f.pos + 4;
  if (body + static_cast<std::int64_t>(len) + 4 > f.size)
    return fail(unit, err_corrupt_file, "Record cut short in file " + quoted(f));
  if (payload) {
    payload->resize(len);
    std::size_t got;
    if (int e = f.get(body, reinterpret_cast<char*>(payload->data()), len, got)) return read_fail(unit, e, f);
    if (got < len) return fail(unit, err_corrupt_file, "Record cut short in file " + quoted(f));
  }
  std::uint32_t tail = 0;
  r = read_frame(f, body + len, tail);
  if (r > 0 && r != err_corrupt_file) return read_fail(unit, r, f);
  if (r != 0) return fail(unit, err_corrupt_file, "Record cut short in file " + quoted(f));
  if (tail != len)
    return fail(unit, err_corrupt_file, "Record length markers do not agree in file " + quoted(f));
  f.pos = body + len + 4;
  return 0;
}

// The open of a file whose new contents wait beside it (see begin_run), at
// the absolute name target; earlier: the status of what stands there, when
// something does. Returns 0 (the unit's descriptor set), an error (its
// message given), or -1: the file is opened as any other (an earlier file
// that the run has not written, opened to be read or written in place; its
// first change then goes to a copy, see keep_before_change).
int open_staged(int unit, unit_file& f, const open_spec& spec, int flags, const std::string& cannot,
                const std::string& target, const struct stat* earlier) {
  const journal_entry* e = entry_of(target);
  if (e != nullptr && !e->staging) return -1;
  const std::string held = e != nullptr ? e->staged : std::string();
  const bool removed = e != nullptr && e->removed && held.empty();
  const bool visible = !held.empty() || (!removed && earlier != nullptr);
  if (earlier != nullptr && !S_ISREG(earlier->st_mode) && held.empty()) return -1;
  // What the run holds under the name, opened again.
  auto reopen = [&]() {
    int fd;
    do {
      fd = ::open(as_now(held).c_str(), flags & ~(O_CREAT | O_EXCL | O_TRUNC));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      const int err = errno;
      return fail(unit, err, cannot + os_text(err));
    }
    f.fd = fd;
    f.path = held;
    f.named = true;
    return 0;
  };
  // New contents, in a temporary beside the name: a new file's at once what
  // the run holds under the name, a replacing one's from its close.
  auto make = [&](const struct stat* rights) {
    std::string path;
    const int fd = temporary_beside(std::filesystem::path(target), path, "new");
    if (fd < 0) {
      const int err = errno;
      return fail(unit, err, cannot + os_text(err));
    }
    if (rights != nullptr) {
      take_rights(fd, *rights);
    } else {
      ::fchmod(fd, g.new_mode);
    }
    f.fd = fd;
    f.path = path;
    f.named = rights == nullptr;
    return 0;
  };
  int r = 0;
  switch (spec.status) {
    case file_status::old:
      if (held.empty()) return visible ? -1 : fail(unit, ENOENT, cannot + os_text(ENOENT));
      r = reopen();
      break;
    case file_status::unknown:
      if (!held.empty()) {
        r = reopen();
      } else if (visible) {
        return -1;
      } else {
        r = make(nullptr);
      }
      break;
    case file_status::new_file:
      if (visible) return fail(unit, EEXIST, cannot + os_text(EEXIST));
      r = make(nullptr);
      break;
    case file_status::replace:
      if (!visible) {
        r = make(nullptr);
      } else if (!held.empty()) {
        struct stat now {};
        if (::stat(as_now(held).c_str(), &now) != 0) now.st_mode = S_IFREG | g.new_mode;
        r = make(&now);
      } else {
        if (int c = check_replace(unit, spec, *earlier, cannot)) return c;
        r = make(earlier);
      }
      break;
    case file_status::scratch: return -1;
  }
  if (r != 0) return r;
  f.staged = true;
  f.target = target;
  journal_entry& s = staging_entry(target, spec.name);
  if (f.named && s.staged.empty()) {
    s.staged = f.path;
    s.removed = false;
    s.wrote = true;
  }
  return 0;
}

}  // namespace

int open(int unit, const open_spec& spec) {
  begin_op(unit);
  if (unit < 0) return fail(unit, err_bad_unit, "Bad unit number " + std::to_string(unit));
  if (g.units.count(unit)) {
    if (int e = close(unit)) return e;  // buffered data of the old file could not be written
  }

  auto f = std::make_unique<unit_file>();
  f->spec = spec;
  const bool scratch = spec.status == file_status::scratch;
  if (spec.access == file_access::direct && spec.recl <= 0)
    return fail(unit, err_missing_option, "RECL parameter is required for direct access");
  if (!scratch && spec.name.empty()) return fail(unit, err_bad_option, "No file name given to open unit " + std::to_string(unit));

  int flags = O_CLOEXEC;
  switch (spec.action) {
    case file_action::read: flags |= O_RDONLY; break;
    case file_action::write: flags |= O_WRONLY; break;
    case file_action::readwrite: flags |= O_RDWR; break;
  }
  const std::string cannot = "Cannot open file '" + spec.name + "': ";

  if (scratch) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/fioscratchXXXXXX";
    std::vector<char> path(templ.begin(), templ.end());
    path.push_back('\0');
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
      int e = errno;
      return fail(unit, e, "Cannot open scratch file: " + os_text(e));
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::unlink(path.data());
    f->fd = fd;
    f->spec.name.clear();
  } else {
    // A file already connected to another unit: refused unless every
    // connection only reads (two independent buffers writing would corrupt it).
    // A file being replaced is known by its name.
    struct stat st {};
    const bool on_disk = ::stat(spec.name.c_str(), &st) == 0;
    const std::string canon = canonical_of(spec.name);
    for (const auto& [u, o] : g.units) {
      if (o->canon.empty()) continue;
      const bool same = (on_disk && o->dev == st.st_dev && o->ino == st.st_ino) ||
                        (!o->target.empty() && o->canon == canon);
      if (same && (!o->is_read_only() || spec.action != file_action::read)) {
        return fail(unit, err_already_open,
                    "File '" + spec.name + "' already opened in another unit (" + std::to_string(u) + ")");
      }
    }
    if (changed_under_run(spec.name, spec.status == file_status::old) != 0)
      return fail(unit, err_changed_under_run, cannot + message_of(err_changed_under_run));
    const bool writes_over = spec.status == file_status::new_file || spec.status == file_status::replace ||
                             (spec.status == file_status::unknown && spec.action != file_action::read);
    if (writes_over && on_disk && input_matches(st, canon))
      return fail(unit, err_run_input, cannot + message_of(err_run_input));
    // A pipe or socket is never read by position; opening a pipe that no
    // program writes would wait for ever. (Replace writes into a pipe, below.)
    if (spec.status != file_status::replace && on_disk && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
      return fail(unit, err_not_regular, cannot + message_of(err_not_regular));
    // A symbolic link to nothing is not followed to make a file at its target.
    struct stat lst {};
    const bool link = ::lstat(spec.name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (link && !on_disk && spec.status != file_status::old)
      return fail(unit, err_dangling_link, cannot + message_of(err_dangling_link));
    // A file of the run: its new contents wait beside the name until the run completes.
    int staged_open = -1;
    if (!spec.report && g.staging && g.journal_on) {
      const std::string target = journal_name(link && on_disk ? canon : spec.name);
      if (stages(target)) staged_open = open_staged(unit, *f, spec, flags, cannot, target, on_disk ? &st : nullptr);
    }
    if (staged_open > 0) return staged_open;
    if (staged_open < 0) {
      bool via_temporary = false;
      bool pipe_out = false;
      switch (spec.status) {
        case file_status::old: break;
        case file_status::new_file: flags |= O_CREAT | O_EXCL; break;
        case file_status::replace:
          if (on_disk) {
            if (int e = check_replace(unit, spec, st, cannot)) return e;
            via_temporary = S_ISREG(st.st_mode);
            // A pipe or device taken as it is is only written: opened for
            // reading too, a pipe would take in its own output and never wait
            // for the program that reads it.
            if (!via_temporary) flags = (flags & ~O_ACCMODE) | O_WRONLY;
            // A pipe is opened without waiting: with no reader the open fails.
            pipe_out = S_ISFIFO(st.st_mode);
            if (pipe_out) flags |= O_NONBLOCK;
          } else {
            flags |= O_CREAT | O_TRUNC;
          }
          break;
        case file_status::unknown: flags |= O_CREAT; break;
        case file_status::scratch: break;
      }
      int fd = -1;
      if (via_temporary) {
        // A symbolic link is replaced through: the new file takes its target's place.
        fd = open_temporary(link ? canon : spec.name, st, f->path, f->target);
        if (fd < 0) flags |= O_TRUNC;  // no temporary in that folder: overwritten in place
        // The file found there, held: its identity is what the temporary
        // may take the place of at the close.
        struct stat found {};
        if (fd >= 0 && f->target_held.hold(f->target, found) && S_ISREG(found.st_mode)) {
          f->target_dev = found.st_dev;
          f->target_ino = found.st_ino;
        } else {
          f->target_held.release();
          f->target_dev = st.st_dev;
          f->target_ino = st.st_ino;
        }
      }
      if (fd < 0) {
        // A pipe's reader may be starting as we open it: it is given a second
        // (opening without waiting fails with ENXIO while no reader has it open).
        for (int waited_ms = 0;; waited_ms += pipe_wait_step_ms) {
          do {
            fd = ::open(spec.name.c_str(), flags, 0666);
          } while (fd < 0 && errno == EINTR);
          if (fd >= 0 || !pipe_out || errno != ENXIO || waited_ms >= pipe_wait_ms) break;
          ::usleep(pipe_wait_step_ms * 1000);
        }
        if (fd < 0) {
          int e = errno;
          if (pipe_out && e == ENXIO) return fail(unit, e, cannot + "no program reads from this pipe");
          return fail(unit, e, cannot + os_text(e));
        }
        f->path = spec.name;
        f->made_here = !on_disk && (flags & O_CREAT) != 0;
        if (pipe_out) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      }
      f->fd = fd;
    }
  }

  struct stat st {};
  if (::fstat(f->fd, &st) != 0) {
    int e = errno;
    return fail(unit, e, cannot + os_text(e));  // f's destructor closes the descriptor
  }
  if (S_ISDIR(st.st_mode)) return fail(unit, EISDIR, cannot + os_text(EISDIR));
  // A file of the run opened again by its name: what was opened must be the
  // file the run put there, not one that another hand put under the name
  // (through a symbolic link, say) after the check above.
  if (!scratch && g.journal_on && f->target.empty() && !f->made_here) {
    const journal_entry* e = entry_of(journal_name(spec.name));
    if (e != nullptr && e->dev != 0 && (st.st_dev != e->dev || st.st_ino != e->ino))
      return fail(unit, err_changed_under_run, cannot + message_of(err_changed_under_run));
  }
  f->dev = st.st_dev;
  f->ino = st.st_ino;
  f->size = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;
  if (S_ISREG(st.st_mode) && !scratch && f->target.empty() && !f->made_here && spec.action != file_action::read) {
    f->size_at_open = f->size;
    f->keep_old_first = g.journal_on && !spec.report;
  }
  if (f->made_here && g.journal_on && !spec.report) note_ours(journal_name(spec.name), std::string(), spec.name);
  f->seekable = ::lseek(f->fd, 0, SEEK_CUR) != static_cast<off_t>(-1);
  f->passes_through = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
  f->regular = S_ISREG(st.st_mode);
  if (!scratch) f->canon = canonical_of(spec.name);
  // What this run makes is its own: it may read it back and write it again.
  const bool makes = spec.status == file_status::new_file || spec.status == file_status::replace ||
                     f->made_here || f->staged;
  if (!scratch && makes && S_ISREG(st.st_mode) &&
      std::find(g.made.begin(), g.made.end(), f->canon) == g.made.end())
    g.made.push_back(f->canon);
  if (spec.append) {
    f->pos = f->size;
    f->check_newline = true;
  }
  f->keep = true;
  forget_lookup();
  g.units[unit] = std::move(f);
  return 0;
}

namespace {

// An existing file written in place (status old or unknown) whose writing
// failed is cut back to its size at the open: when the writes only added to
// it, it is left as it was; when they changed bytes before that it cannot
// be, and the close's message says the file is damaged.
//
// Closes the unit. keep: the file stays (a file being replaced takes its
// name); otherwise, with delete_file, the file goes (for a file being
// replaced, the old one too), and without it a file being replaced stays as
// it was and a file the open made goes.
int finish(int unit, bool delete_file, bool discard) {
  begin_op(unit);
  auto it = g.units.find(unit);
  if (it == g.units.end()) return 0;
  std::unique_ptr<unit_file> f = std::move(it->second);
  forget_lookup();
  g.units.erase(it);
  int err = f->flush_writes();
  std::string what = "Cannot write to file";
  if (::close(f->fd) != 0 && err == 0) {
    err = errno;
    what = "Cannot close file";
  }
  f->fd = -1;
  const bool drop = delete_file || discard;
  if (!f->target.empty()) {
    // The temporary takes the file's name, unless the file is to go or its
    // writing failed: then the old file stays as it was (or goes, when the
    // file is deleted).
    if (!drop && err == 0) {
      err = give_name(*f);
      if (err != 0) what = "Cannot replace file";
    }
    if (drop || err != 0) {
      drop_written(*f, f->path);
      if (f->staged && f->named && !(delete_file && !discard)) unstage(*f);
      // A trial write's new file leaves nothing to list.
      if (f->staged && discard) {
        if (journal_entry* e = staging_of(f->target); e != nullptr && !e->earlier && e->staged.empty()) e->wrote = false;
      }
    }
    if (delete_file && !discard && !not_regular(f->target)) {
      if (const int e = remove_name(f->target, f->spec.report); e != 0 && err == 0) {
        err = e;
        what = "Cannot delete file";
      }
    }
  } else if (drop && !f->canon.empty() && !not_regular(f->spec.name)) {
    // A trial write's file goes at once; a deleted file goes into the journal.
    const int e = discard && f->made_here ? (::unlink(f->spec.name.c_str()) == 0 ? 0 : errno)
                                          : remove_name(f->spec.name, f->spec.report);
    // A file the run made that stays (its folder made read-only meanwhile):
    // the undo lists it.
    if (e != 0 && e != ENOENT && f->made_here && g.journal_on && !f->spec.report)
      g.stranded.push_back(undone_file{f->spec.name, false, e});
    if (e != 0 && err == 0) {
      err = e;
      what = "Cannot delete file";
    }
  } else if (err != 0 && f->made_here && !f->canon.empty()) {
    ::unlink(f->path.c_str());  // a new file cut short goes: no part of it stands under its name
  } else if (err != 0 && !drop && !f->restore_after_failed_write()) {
    what = "Cannot write to file (what was there before is changed: the file is damaged)";
  }
  if (err) return os_fail(unit, err, what, *f);
  return 0;
}

}  // namespace

int close(int unit, bool delete_file) { return finish(unit, delete_file, false); }

int discard(int unit) { return finish(unit, false, true); }

bool is_open(int unit) { return g.units.count(unit) != 0; }

void note_input(std::string_view name) {
  if (name.empty()) return;
  struct stat st {};
  if (::stat(std::string(name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;
  std::string canon = canonical_of(name);
  if (std::find(g.made.begin(), g.made.end(), canon) != g.made.end()) return;
  if (input_matches(st, canon)) return;
  g.inputs.push_back(file_id{st.st_dev, st.st_ino, std::move(canon)});
}

bool is_input(std::string_view name) {
  if (name.empty()) return false;
  struct stat st {};
  return ::stat(std::string(name).c_str(), &st) == 0 && input_matches(st, canonical_of(name));
}

bool write_failed(int unit) {
  const unit_file* f = lookup(unit);
  return f != nullptr && f->write_err != 0;
}

bool passes_through(int unit) {
  auto it = g.units.find(unit);
  return it != g.units.end() && it->second->passes_through;
}

bool exists(std::string_view name) {
  if (name.empty()) return false;
  if (g.staging && !g.journal.empty()) {
    if (const journal_entry* e = staging_of(journal_name(std::string(name)))) {
      if (!e->staged.empty()) return true;
      if (e->removed) return false;
    }
  }
  struct stat st {};
  return ::stat(std::string(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<int> unit_of(std::string_view name) {
  if (name.empty()) return std::nullopt;
  struct stat st {};
  const bool on_disk = ::stat(std::string(name).c_str(), &st) == 0;
  const std::string canon = canonical_of(name);
  for (const auto& [u, f] : g.units) {
    if (f->canon.empty()) continue;
    if ((on_disk && f->dev == st.st_dev && f->ino == st.st_ino) || f->canon == canon) return u;
  }
  return std::nullopt;
}

std::string path_now(std::string_view name) {
  if (g.staging && !g.journal.empty() && !name.empty()) {
    if (const journal_entry* e = staging_of(journal_name(std::string(name))); e != nullptr && !e->staged.empty())
      return as_now(e->staged);
  }
  return std::string(name);
}

std::optional<std::string> path_of(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || f->canon.empty()) return std::nullopt;
  return f->staged ? as_now(f->path) : f->path;
}

bool name_into(int unit, std::string& name) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || f->canon.empty()) {
    name.clear();
    return false;
  }
  name.assign(f->spec.name);
  return true;
}

std::optional<std::string> name_of(int unit) {
  std::string name;
  if (!name_into(unit, name)) return std::nullopt;
  return name;
}

std::optional<open_spec> spec_of(int unit) {
  auto it = g.units.find(unit);
  if (it == g.units.end()) return std::nullopt;
  return it->second->spec;
}

std::string last_message(int unit) {
  auto it = g.messages.find(unit);
  return it == g.messages.end() ? std::string() : it->second;
}

std::string message_of(int iostat) {
  switch (iostat) {
    case 0: return "";
    case iostat_end: return "End of file";
    case iostat_eor: return "End of record";
    case err_option_conflict: return "Operation not allowed for the access or form of the unit";
    case err_bad_option: return "Non-existing record number or bad position";
    case err_missing_option: return "Missing record length for direct access";
    case err_already_open: return "File already opened in another unit";
    case err_bad_unit: return "Unit is not connected";
    case err_bad_action: return "Operation not allowed by the action of the unit";
    case err_record_length: return "Record too long";
    case err_corrupt_file: return "Unformatted file structure has been corrupted";
    case err_line_too_long: return "Line longer than the reader accepts";
    case err_not_regular: return "Not a regular file, and not one that can be written line by line";
    case err_run_input: return "This run reads the file: it is never written over";
    case err_dangling_link: return "A symbolic link to no file: no file is made at its target";
    case err_changed_under_run:
      return "The run's file was replaced or moved away by another hand during the run";
    default: break;
  }
  if (iostat > 0 && iostat < 5000) return os_text(iostat);
  return "Unknown I/O status " + std::to_string(iostat);
}

int write_line(int unit, std::string_view line) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::sequential, file_form::formatted, "Formatted write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (f->spec.recl > 0 && static_cast<std::int64_t>(line.size()) > f->spec.recl)
    return fail(unit, err_record_length,
                "Line of " + std::to_string(line.size()) + " characters exceeds the record length " +
                    std::to_string(f->spec.recl) + " of file " + quoted(*f));
  if (int e = prepare_sequential_write(unit, *f)) return e;
  if (f->check_newline) {
    // After a last line without a newline the new line starts a record of its own.
    f->check_newline = false;
    if (f->pos > 0) {
      char c = '\n';
      std::size_t got = 0;
      if (int e = f->byte_before(f->pos, c, got)) return read_fail(unit, e, *f);
      if (got == 1 && c != '\n') {
        if (int e = f->put(f->pos, "\n", 1)) return os_fail(unit, e, "Cannot write to file", *f);
        f->pos += 1;
      }
    }
  }
  if (int e = f->put(f->pos, line.data(), line.size())) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos += static_cast<std::int64_t>(line.size());
  if (int e = f->put(f->pos, "\n", 1)) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos += 1;
  return 0;
}

int read_line(int unit, std::string& line, std::size_t max_chars) {
  begin_op(unit);
  line.clear();
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::sequential, file_form::formatted, "Formatted read")) return e;
  if (int e = check_read(unit, *f)) return e;
  f->check_newline = true;
  bool got_any = false;
  int r = f->at_eof ? iostat_end : next_line(*f, &line, got_any, max_chars);
  if (r == iostat_end) {
    f->at_eof = true;
    return fail(unit, iostat_end, "End of file");
  }
  if (r == err_line_too_long) return too_long(unit, *f, max_chars);
  if (r) return read_fail(unit, r, *f);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return 0;
}

int write_record(int unit, std::span<const std::byte> payload) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_record_kind(unit, *f, "Unformatted write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (static_cast<std::int64_t>(payload.size()) > max_frame)
    return fail(unit, err_record_length, "Record of " + std::to_string(payload.size()) + " bytes too long for file " + quoted(*f));
  if (f->spec.access == file_access::sequential) {
    if (int e = prepare_sequential_write(unit, *f)) return e;
  } else {
    f->pos = f->size;  // after everything written before, by either kind of write
  }
  char frame[4];
  put_le32(frame, static_cast<std::uint32_t>(payload.size()));
  int e = f->put(f->pos, frame, 4);
  if (!e) e = f->put(f->pos + 4, reinterpret_cast<const char*>(payload.data()), payload.size());
  if (!e) e = f->put(f->pos + 4 + static_cast<std::int64_t>(payload.size()), frame, 4);
  if (e) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos += 8 + static_cast<std::int64_t>(payload.size());
  return 0;
}

int read_record(int unit, std::vector<std::byte>& payload) {
  begin_op(unit);
  payload.clear();
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_record_kind(unit, *f, "Unformatted read")) return e;
  if (int e = check_read(unit, *f)) return e;
  if (f->at_eof) return fail(unit, iostat_end, "End of file");
  return unformatted_record(unit, *f, &payload);
}

int skip_record(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (f->spec.access != file_access::stream) {
    if (int e = check_kind(unit, *f, file_access::sequential, std::nullopt, "Skipping a record")) return e;
  }
  if (int e = check_read(unit, *f)) return e;
  if (f->at_eof) return fail(unit, iostat_end, "End of file");
  if (f->spec.form == file_form::unformatted || f->spec.access == file_access::stream)
    return unformatted_record(unit, *f, nullptr);
  f->check_newline = true;
  bool got_any = false;
  int r = next_line(*f, nullptr, got_any, default_max_line);
  if (r == iostat_end) {
    f->at_eof = true;
    return fail(unit, iostat_end, "End of file");
  }
  if (r == err_line_too_long) return too_long(unit, *f, default_max_line);
  if (r) return read_fail(unit, r, *f);
  return 0;
}

int write_direct(int unit, std::int64_t record, std::span<const std::byte> payload) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::direct, std::nullopt, "Direct-access write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (record < 1) return fail(unit, err_bad_option, "Bad record number " + std::to_string(record));
  const std::int64_t recl = f->spec.recl;
  if (static_cast<std::int64_t>(payload.size()) > recl)
    return fail(unit, err_record_length, "Record of " + std::to_string(payload.size()) +
                                             " bytes exceeds the record length " + std::to_string(recl));
  const std::int64_t at = (record - 1) * recl;
  int e = f->put(at, reinterpret_cast<const char*>(payload.data()), payload.size());
  const std::size_t pad = static_cast<std::size_t>(recl - static_cast<std::int64_t>(payload.size()));
  if (!e && pad > 0)
    e = f->put_fill(at + static_cast<std::int64_t>(payload.size()), f->spec.form == file_form::formatted ? ' ' : '\0', pad);
  if (e) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos = at + recl;
  return 0;
}

int read_direct(int unit, std::int64_t record, std::span<std::byte> payload) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::direct, std::nullopt, "Direct-access read")) return e;
  if (int e = check_read(unit, *f)) return e;
  if (record < 1) return fail(unit, err_bad_option, "Bad record number " + std::to_string(record));
  const std::int64_t recl = f->spec.recl;
  if (static_cast<std::int64_t>(payload.size()) > recl)
    return fail(unit, err_record_length, "Read of " + std::to_string(payload.size()) +
                                             " bytes exceeds the record length " + std::to_string(recl));
  const std::int64_t at = (record - 1) * recl;
  if (at + recl > f->size) return fail(unit, err_bad_option, "Non-existing record number " + std::to_string(record));
  std::size_t got;
  if (int e = f->get(at, reinterpret_cast<char*>(payload.data()), payload.size(), got))
    return read_fail(unit, e, *f);
  if (got < payload.size()) return fail(unit, err_bad_option, "Non-existing record number " + std::to_string(record));
  f->pos = at + recl;
  return 0;
}

int write_stream(int unit, std::int64_t pos, std::span<const std::byte> bytes) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::stream, std::nullopt, "Stream write")) return e;
  if (int e = check_write(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  if (int e = f->put(pos - 1, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
    return os_fail(unit, e, "Cannot write to file", *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(bytes.size());
  return 0;
}

std::byte* stream_room(int unit, std::size_t n) {
  if (n > buffer_bytes) return nullptr;
  unit_file* f = lookup(unit);
  if (f == nullptr) return nullptr;
  return reinterpret_cast<std::byte*>(f->room(n));
}

int commit_stream(int unit, std::int64_t pos, std::size_t n) {
  if (n == 0) {
    if (unit_file* f = lookup(unit)) f->commit_room(pos - 1, 0);
    return 0;
  }
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::stream, std::nullopt, "Stream write")) return f->give_up_room(e);
  if (int e = check_write(unit, *f)) return f->give_up_room(e);
  if (pos < 1) return f->give_up_room(fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos)));
  if (int e = f->commit_room(pos - 1, n)) return os_fail(unit, e, "Cannot write to file", *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(n);
  return 0;
}

int read_stream(int unit, std::int64_t pos, std::span<std::byte> bytes) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  std::size_t got;
  if (int e = f->get(pos - 1, reinterpret_cast<char*>(bytes.data()), bytes.size(), got))
    return read_fail(unit, e, *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(got);
  if (got < bytes.size()) return fail(unit, iostat_end, "End of file");
  return 0;
}

int peek_stream(int unit, std::int64_t pos, std::span<std::byte> bytes) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  std::size_t got;
  if (int e = f->peek(pos - 1, reinterpret_cast<char*>(bytes.data()), bytes.size(), got))
    return read_fail(unit, e, *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(got);
  if (got < bytes.size()) return fail(unit, iostat_end, "End of file");
  return 0;
}

void prefetch_read(int unit, std::int64_t pos, std::int64_t n) {
  const unit_file* f = lookup(unit);
  if (f == nullptr || pos < 1 || n < 1) return;
  const std::int64_t want = std::min<std::int64_t>(n, prefetch_bytes);
  const char* p = f->mapped_bytes(pos - 1, static_cast<std::size_t>(want));
  if (p == nullptr) return;
  for (std::int64_t k = 0; k < want; k += 64) __builtin_prefetch(p + k);
}

int expect_read(int unit, std::int64_t pos, std::int64_t n) {
  unit_file* f = lookup(unit);
  if (f == nullptr) return err_bad_unit;
  const bool usable = pos >= 1 && n > 0;
  f->expect(usable ? pos - 1 : 0, usable ? static_cast<std::size_t>(std::min<std::int64_t>(n, max_frame)) : 0);
  return 0;
}

int view_framed(int unit, std::int64_t pos, std::int32_t& length, const std::byte*& data) {
  data = nullptr;
  length = 0;
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  const char* field = f->buffered(pos - 1, 4);
  if (field == nullptr) return 0;
  if (int e = f->check_view(field, 4)) return read_fail(unit, e, *f);
  const auto n = static_cast<std::int32_t>(get_le32(field));
  if (n < 0) return 0;
  const std::int64_t end = pos - 1 + 8 + static_cast<std::int64_t>(n);
  if (end > f->size) return 0;
  // The record whole, from the mapping or the read buffer (which need not
  // be where the length field was found).
  const char* record = f->buffered(pos - 1, static_cast<std::size_t>(n) + 8);
  if (record == nullptr) return 0;
  if (int e = f->check_view(record, static_cast<std::size_t>(n) + 8)) return read_fail(unit, e, *f);
  length = n;
  data = reinterpret_cast<const std::byte*>(record + 4);
  f->pos = end;
  return 0;
}

int view_stream(int unit, std::int64_t pos, std::size_t n, const std::byte*& data) {
  data = nullptr;
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  const char* p = f->buffered(pos - 1, n);
  if (p == nullptr) return 0;
  if (int e = f->check_view(p, n)) return read_fail(unit, e, *f);
  data = reinterpret_cast<const std::byte*>(p);
  f->pos = pos - 1 + static_cast<std::int64_t>(n);
  return 0;
}

int read_stream_scattered(int unit, std::int64_t pos, std::span<const std::span<std::byte>> parts) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_stream_read(unit, *f)) return e;
  if (pos < 1) return fail(unit, err_bad_option, "Bad stream position " + std::to_string(pos));
  std::size_t want = 0;
  for (const auto& part : parts) want += part.size();
  std::size_t got;
  if (int e = f->scatter(pos - 1, parts, got)) return read_fail(unit, e, *f);
  f->pos = pos - 1 + static_cast<std::int64_t>(got);
  if (got < want) return fail(unit, iostat_end, "End of file");
  return 0;
}

int write_stream(int unit, std::span<const std::byte> bytes) {
  auto it = g.units.find(unit);
  return write_stream(unit, it == g.units.end() ? 1 : it->second->pos + 1, bytes);
}

int read_stream(int unit, std::span<std::byte> bytes) {
  const unit_file* f = lookup(unit);
  return read_stream(unit, f == nullptr ? 1 : f->pos + 1, bytes);
}

std::optional<std::int64_t> file_size(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr) return std::nullopt;
  return f->size;
}

std::optional<std::int64_t> position(int unit) {
  const unit_file* f = lookup(unit);
  if (f == nullptr) return std::nullopt;
  return f->pos + 1;
}

int rewind(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (f->spec.access == file_access::direct)
    return fail(unit, err_option_conflict, "Cannot REWIND a file opened for DIRECT access");
  f->pos = 0;
  f->at_eof = false;
  f->check_newline = false;
  return 0;
}

int backspace(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (int e = check_kind(unit, *f, file_access::sequential, std::nullopt, "BACKSPACE")) return e;
  if (int e = check_read(unit, *f)) return e;  // the record boundaries must be read
  f->check_newline = true;
  if (f->at_eof) {  // step back over the end-of-file condition only
    f->at_eof = false;
    return 0;
  }
  if (f->pos == 0) return 0;
  if (f->spec.form == file_form::unformatted) {
    std::uint32_t tail = 0, head = 0;
    int r = f->pos >= 8 ? read_frame(*f, f->pos - 4, tail) : err_corrupt_file;
    const std::int64_t start = f->pos - 8 - static_cast<std::int64_t>(tail);
    if (r == 0 && start < 0) r = err_corrupt_file;
    if (r == 0) r = read_frame(*f, start, head);
    if (r == 0 && head != tail) r = err_corrupt_file;
    if (r > 0 && r != err_corrupt_file) return read_fail(unit, r, *f);
    if (r != 0) return fail(unit, err_corrupt_file, "Cannot BACKSPACE: record framing broken in file " + quoted(*f));
    f->pos = start;
    return 0;
  }
  // Formatted: back to the character after the newline before the previous line.
  std::int64_t end = f->pos;
  char c = 0;
  std::size_t got = 0;
  if (int e = f->get(end - 1, &c, 1, got)) return read_fail(unit, e, *f);
  if (got == 1 && c == '\n') --end;
  char chunk[4096];
  while (end > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(sizeof chunk));
    const std::size_t n = static_cast<std::size_t>(end - from);
    if (int e = f->get(from, chunk, n, got)) return read_fail(unit, e, *f);
    for (std::size_t i = std::min(n, got); i > 0; --i) {
      if (chunk[i - 1] == '\n') {
        f->pos = from + static_cast<std::int64_t>(i);
        return 0;
      }
    }
    end = from;
  }
  f->pos = 0;
  return 0;
}

int flush(int unit) {
  begin_op(unit);
  auto it = g.units.find(unit);
  if (it == g.units.end()) return 0;
  unit_file& f = *it->second;
  if (int e = f.flush_writes()) return os_fail(unit, e, "Cannot write to file", f);
  if (!f.target.empty()) {
    // What was written is wanted on disk now: the new file takes the name.
    if (int e = give_name(f)) return os_fail(unit, e, "Cannot replace file", f);
    if (!f.staged) {
      f.path = f.target;
      f.target.clear();
    }
  }
  return 0;
}

int end_file(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  if (f->spec.access == file_access::direct)
    return fail(unit, err_option_conflict, "Cannot perform ENDFILE on a file opened for DIRECT access");
  if (int e = check_write(unit, *f)) return e;
  if (f->pos < f->size) {
    if (int e = f->truncate_at(f->pos)) return os_fail(unit, e, "Cannot truncate file", *f);
  }
  if (f->spec.access == file_access::sequential) f->at_eof = true;
  return 0;
}

int seek_end(int unit) {
  begin_op(unit);
  unit_file* f = find(unit);
  if (!f) return err_bad_unit;
  f->pos = f->size;
  f->at_eof = false;
  f->check_newline = true;
  return 0;
}

void begin_run() {
  g.journal_on = true;
  g.staging = !g.names_at_once;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  g.new_mode = 0666 & ~mask;
  std::error_code ec;
  g.start_dir = std::filesystem::current_path(ec).string();
}

int changed_under_run(std::string_view name, bool must_exist) {
  if (!g.journal_on || name.empty()) return 0;
  const std::string target = journal_name(std::string(name));
  struct stat now {};
  // A unit writing it under a temporary: the file under the name is still
  // the one it found there.
  if (const journal_entry* e = staging_of(target)) return staged_name_changed(*e) ? err_changed_under_run : 0;
  for (const auto& [u, f] : g.units) {
    if (f->staged || f->target.empty() || journal_name(f->target) != target) continue;
    if (::lstat(target.c_str(), &now) != 0) return must_exist && errno == ENOENT ? err_changed_under_run : 0;
    return is_file(now, f->target_dev, f->target_ino) ? 0 : err_changed_under_run;
  }
  const journal_entry* e = entry_of(target);
  if (e == nullptr || e->dev == 0) return 0;
  struct stat st {};
  if (::lstat(e->target.c_str(), &st) != 0) return must_exist && errno == ENOENT ? err_changed_under_run : 0;
  return is_file(st, e->dev, e->ino) ? 0 : err_changed_under_run;
}

bool run_begun() { return g.journal_on; }

void write_under_names() {
  g.names_at_once = true;
  g.staging = false;
}

void note_shared_folder(std::string_view path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
  if (ec) return;
  dir = std::filesystem::weakly_canonical(dir, ec);
  if (ec) return;
  std::string d = dir.string();
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (std::find(g.shared_dirs.begin(), g.shared_dirs.end(), d) == g.shared_dirs.end()) g.shared_dirs.push_back(d);
}

void note_made_directory(std::string_view path) {
  if (g.journal_on && !path.empty()) g.made_dirs.push_back(journal_name(std::string(path)));
}

int note_external(std::string_view name) {
  if (!g.journal_on || name.empty()) return 0;
  if (const int changed = changed_under_run(name, false)) return changed;
  const std::string shown(name);
  const std::string target = journal_name(shown);
  if (entry_of(target) != nullptr) {
    note_ours(target, std::string(), shown);
    return 0;
  }
  // The first time: a file standing there is moved aside, as a deletion moves it.
  if (remove_name(shown, false, true) == 0 && entry_of(target) != nullptr) return 0;
  g.journal.push_back(journal_entry{target, std::string(), 0, 0, shown});
  return 0;
}

int stage_external(std::string_view name, std::string& write_to) {
  write_to.assign(name);
  if (!g.journal_on || name.empty()) return 0;
  const std::string shown(name);
  const std::string target = journal_name(shown);
  if (!stages(target) || (entry_of(target) != nullptr && staging_of(target) == nullptr)) return note_external(name);
  if (staged_name_changed(staging_entry(target, shown))) return err_changed_under_run;
  std::string path;
  const int fd = temporary_beside(std::filesystem::path(target), path, "new");
  if (fd < 0) return errno;
  ::close(fd);
  write_to = path;
  return 0;
}

void external_written(std::string_view name, const std::string& written, bool complete) {
  if (!g.journal_on || name.empty()) return;
  const std::string shown(name);
  const std::string target = journal_name(shown);
  journal_entry* e = staging_of(target);
  if (e == nullptr || written == shown) {
    note_external(name);
    return;
  }
  if (!complete) {
    ::unlink(written.c_str());
    return;
  }
  if (!e->staged.empty() && e->staged != written) ::unlink(as_now(e->staged).c_str());
  e->staged = written;
  e->wrote = true;
  e->removed = false;
}

int remove(std::string_view name) {
  if (name.empty()) return ENOENT;
  return remove_name(std::string(name));
}

void keep_after_failure(int unit) {
  unit_file* f = lookup(unit);
  if (f == nullptr || f->spec.report) return;
  f->spec.report = true;
  f->keep_old_first = false;
  if (f->staged) {
    // A report takes its name at once: the unit writes it there from now on.
    const std::string target = as_now(f->target);
    if (f->flush_writes() == 0) {
      const std::string path = as_now(f->path);
      struct stat st {};
      const bool there = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      if (there && ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(path.c_str());
      } else if (::rename(path.c_str(), target.c_str()) != 0) {
        return;  // it stays one of the run's files
      }
      f->path = target;
      f->target.clear();
      f->staged = false;
      f->named = false;
    }
  }
  // What the journal holds of the file already stays as the run left it.
  if (f->canon.empty()) return;
  const std::string target = journal_name(f->target.empty() ? f->canon : f->target);
  for (auto it = g.journal.begin(); it != g.journal.end(); ++it) {
    if (it->target != target) continue;
    if (!it->backup.empty()) ::unlink(it->backup.c_str());
    g.journal.erase(it);
    break;
  }
}

std::vector<undone_file> commit_run() {
  std::vector<undone_file> not_named;
  // Units still open keep what they wrote.
  for (auto& [u, f] : g.units) {
    if (f->staged && !f->named && f->flush_writes() == 0) give_name(*f);
  }
  // The new contents take their names, in the order the run first wrote
  // them; what the run deleted goes. Nothing is put over what another
  // hand put under a name meanwhile: those new contents stay beside it.
  for (const journal_entry& e : g.journal) {
    if (!e.backup.empty()) ::unlink(e.backup.c_str());
    if (!e.staging) continue;
    const std::string target = as_now(e.target);
    struct stat st {};
    const bool there = ::lstat(target.c_str(), &st) == 0;
    const bool earlier_there = there && e.earlier && is_file(st, e.earlier_dev, e.earlier_ino);
    if (e.staged.empty()) {
      if (e.removed && earlier_there) ::unlink(target.c_str());
      continue;
    }
    const std::string staged = as_now(e.staged);
    int err = 0;
    if (there && !earlier_there) {
      err = EEXIST;
    } else if (earlier_there) {
      // Swapped, the earlier file then removed: a rename over it would
      // make the file system write the new file's data out at once.
      if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(staged.c_str());
      } else if (::rename(staged.c_str(), target.c_str()) != 0) {
        err = errno;
      }
    } else if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      err = errno;
    }
    if (err != 0) not_named.push_back(undone_file{e.shown, false, err, std::string(), shown_now(staged)});
  }
  // Units still open now write the files under their names.
  for (auto& [u, f] : g.units) {
    if (!f->staged) continue;
    f->path = as_now(f->target);
    f->target.clear();
    f->staged = false;
    f->named = false;
  }
  g.journal.clear();
  g.made_dirs.clear();
  g.stranded.clear();
  g.journal_on = false;
  g.staging = false;
  return not_named;
}

std::vector<undone_file> undo_run() {
  std::vector<undone_file> undone;
  if (!g.journal_on) return undone;
  // Units still writing: what they wrote goes, unwritten.
  std::vector<int> writing;
  for (const auto& [u, f] : g.units) {
    if (!f->canon.empty() && !f->is_read_only() && !f->spec.report && !f->passes_through) writing.push_back(u);
  }
  std::vector<std::string> abandoned;  // journal names of files made by those units
  for (int u : writing) {
    auto it = g.units.find(u);
    std::unique_ptr<unit_file> f = std::move(it->second);
    g.units.erase(it);
    forget_lookup();
    ::close(f->fd);
    f->fd = -1;
    const std::size_t stranded = g.stranded.size();
    if (f->staged) {
      // What the run holds under the name goes with the journal below.
      if (!f->named) drop_written(*f, f->path);
      abandoned.push_back(f->target);
    } else if (!f->target.empty()) {
      drop_written(*f, f->path);
      if (entry_of(journal_name(f->target)) == nullptr && g.stranded.size() == stranded)
        undone.push_back(undone_file{f->spec.name, true});
    } else if (f->made_here) {
      drop_written(*f, f->path);
      if (g.stranded.size() == stranded) abandoned.push_back(journal_name(f->spec.name));
    }
  }
  // The journal, last change first: earlier files back, the run's own gone.
  // Listed: the names whose files this changed.
  std::vector<bool> acted(g.journal.size(), false);
  std::vector<int> failed(g.journal.size(), 0);  // errno of a file not put back or not removed
  std::vector<std::string> left(g.journal.size());  // new contents that could not be removed
  for (std::size_t k = g.journal.size(); k-- > 0;) {
    const journal_entry& e = g.journal[k];
    if (e.staging) {
      // The earlier file never left its name: the new contents go.
      acted[k] = e.wrote || std::find(abandoned.begin(), abandoned.end(), e.target) != abandoned.end();
      const std::string staged = e.staged.empty() ? std::string() : as_now(e.staged);
      if (!staged.empty() && ::unlink(staged.c_str()) != 0) {
        // Not there because its folder is gone (renamed or removed): the new
        // contents may still stand in the folder wherever it is now.
        const int err = errno;
        struct stat st {};
        const std::string dir = std::filesystem::path(staged).parent_path().string();
        if (err != ENOENT || (!dir.empty() && ::stat(dir.c_str(), &st) != 0)) {
          failed[k] = err;
          left[k] = shown_now(staged);
        }
      }
      continue;
    }
    const std::string target = as_now(e.target);
    const std::string backup = as_now(e.backup);
    // A file the run made in a folder it made that cannot be removed (its
    // own folder made read-only): it stays, so that the folder keeps what
    // shows it to be the run's (a servant's work folder's marker), for the
    // next run to tidy.
    if (e.backup.empty() && std::find(g.made_dirs.begin(), g.made_dirs.end(),
                                      std::filesystem::path(e.target).parent_path().string()) != g.made_dirs.end()) {
      const std::string above = std::filesystem::path(target).parent_path().parent_path().string();
      if (!above.empty() && ::access(above.c_str(), W_OK) != 0) continue;
    }
    struct stat st {};
    const bool there = ::lstat(target.c_str(), &st) == 0;
    const int lost = there ? 0 : errno;
    const bool ours = e.dev != 0 && there && is_file(st, e.dev, e.ino);
    // An earlier file that cannot take its name back stays where it is,
    // the only copy of what the user had there: the list names it.
    // Nor is anything put over a file that another hand put under the name
    // during the run (a symbolic link, say): only over the run's own file,
    // or where the name is free.
    if (!e.backup.empty()) {
      if (there && !ours) {
        failed[k] = EEXIST;
      } else if ((there ? ::rename(backup.c_str(), target.c_str())
                        : ::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE)) == 0) {
        acted[k] = true;
      } else {
        failed[k] = errno;
      }
    } else if (ours) {
      acted[k] = ::unlink(target.c_str()) == 0;
      if (!acted[k] && errno != ENOENT) failed[k] = errno;
    } else if (std::find(abandoned.begin(), abandoned.end(), e.target) != abandoned.end()) {
      acted[k] = true;
    } else if (e.dev != 0 && (lost == ENOENT || lost == ENOTDIR)) {
      failed[k] = lost;  // the run's file is no longer under its name (its folder moved or removed)
    }
  }
  for (std::size_t k = 0; k < g.journal.size(); ++k) {
    const journal_entry& e = g.journal[k];
    if (e.staging) {
      if (!acted[k]) continue;
      undone.push_back(failed[k] == 0 ? undone_file{e.shown, e.earlier}
                                      : undone_file{e.shown, e.earlier, failed[k], std::string(), left[k]});
      continue;
    }
    if (acted[k]) undone.push_back(undone_file{e.shown, !e.backup.empty()});
    if (failed[k] != 0) undone.push_back(undone_file{e.shown, false, failed[k], shown_now(as_now(e.backup))});
  }
  undone.insert(undone.end(), g.stranded.begin(), g.stranded.end());
  g.stranded.clear();
  for (auto it = g.made_dirs.rbegin(); it != g.made_dirs.rend(); ++it) ::rmdir(as_now(*it).c_str());
  g.journal.clear();
  g.made_dirs.clear();
  g.journal_on = false;
  g.staging = false;
  return undone;
}

namespace {

// The temporary (by its own name, made unique by its random characters) is
// one of this run's.
bool own_temporary(const std::string& leaf) {
  auto is = [&](const std::string& path) {
    return !path.empty() && std::filesystem::path(path).filename().string() == leaf;
  };
  for (const journal_entry& e : g.journal) {
    if (is(e.staged) || is(e.backup)) return true;
  }
  for (const auto& [u, f] : g.units) {
    if (is(f->path)) return true;
  }
  return false;
}

}  // namespace

std::vector<leftover_temporary> leftover_temporaries(std::string_view name, std::string_view stem) {
  std::vector<leftover_temporary> found;
  const std::filesystem::path given{std::string(name)};
  const std::string leaf = given.filename().string();
  if (leaf.empty()) return found;
  const std::string stem_leaf = stem.empty() ? std::string() : std::filesystem::path(std::string(stem)).filename().string();
  constexpr std::size_t random = 6;
  const std::filesystem::path dir = given.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir.empty() ? std::filesystem::path(".") : dir, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() < 2 + random || entry.front() != '.') continue;
    const std::string_view body = std::string_view(entry).substr(0, entry.size() - random);
    leftover_kind kind;
    std::size_t mark;
    if (body.ends_with(".trov-new-")) {
      kind = leftover_kind::new_contents;
      mark = 10;
    } else if (body.ends_with(".trov-old-")) {
      kind = leftover_kind::kept_earlier;
      mark = 10;
    } else if (body.ends_with(".trov-")) {
      kind = leftover_kind::either;
      mark = 6;
    } else {
      continue;
    }
    if (body.size() < 2 + mark) continue;
    const std::string owner(body.substr(1, body.size() - mark - 1));
    // The journal cuts a long name to 200 characters.
    const bool named = owner == leaf.substr(0, 200);
    const bool companion = !stem_leaf.empty() && owner.size() > stem_leaf.size() + 1 && owner.starts_with(stem_leaf) &&
                           (owner[stem_leaf.size()] == '.' || owner[stem_leaf.size()] == '-') &&
                           owner.find('/') == std::string::npos;
    if (!named && !companion) continue;
    if (own_temporary(entry)) continue;  // this run's own
    std::error_code ignored;
    if (it->symlink_status(ignored).type() != std::filesystem::file_type::regular) continue;
    found.push_back({(dir / entry).string(), named ? given.string() : (dir / owner).string(), kind});
  }
  std::sort(found.begin(), found.end(),
            [](const leftover_temporary& a, const leftover_temporary& b) { return a.temporary < b.temporary; });
  return found;
}

int tidy_leftover(const leftover_temporary& left) {
  switch (left.kind) {
    case leftover_kind::new_contents: return ::unlink(left.temporary.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    case leftover_kind::kept_earlier: {
      // Over what the killed run put under the name, never over anything else.
      struct stat st {};
      if (::lstat(left.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return EEXIST;
      return ::rename(left.temporary.c_str(), left.file.c_str()) == 0 ? 0 : errno;
    }
    case leftover_kind::either: return 0;
  }
  return 0;
}

void close_all() {
  std::vector<int> open_units;
  for (const auto& [u, f] : g.units) open_units.push_back(u);
  for (int u : open_units) close(u);
}

void reset() {
  close_all();
  (void)commit_run();
  g = fio_state{};
  g_map_reads = true;
}

void map_read_units(bool on) { g_map_reads = on; }

bool reads_mapped(int unit) {
  const unit_file* f = lookup(unit);
  return f != nullptr && f->mapped();
}

}  // namespace fio
