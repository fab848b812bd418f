// The file layer's own parts, shared by its files (fio.cpp: the units and
// their transfers; fio_journal.cpp: the run's held files, its journal and
// the checks that its files are still its own; fio_mapping.cpp: the table of
// read-only mappings): the sizes of the buffers, a unit, the journal's
// entries and the layer's state. Not for other groups.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fileio/fio.h"

namespace fio::detail {


constexpr std::size_t buffer_bytes = 256 * 1024;  // write and read buffer of a unit
constexpr std::size_t jump_fill_bytes = 32 * 1024;  // first fill of the read buffer after a jump
// Most bytes of a peek that is taken for the next step of a forward walk.
constexpr std::size_t walk_peek_bytes = 64;
constexpr std::int64_t max_frame = 0x7fffffff;    // largest payload a 4-byte length frame holds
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
extern map_slot g_map_slots[map_slot_count];
extern std::uintptr_t g_page_bytes;
extern bool g_map_reads;
extern std::atomic<bool> g_bus_guarded;
void guard_bus_errors();
int free_map_slot();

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

// The name that reaches the open file fd from this process (its entry
// under /proc/self/fd): made here alone (see fd_paths_work).
inline std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

class unit_file;
// What a unit asks of the run's journal (fio_journal.cpp fills it): the
// first change of a file written in place keeps its old contents first, and
// a unit still open when the process ends gives its file its name.
struct unit_journal {
  int (*keep_before_change)(unit_file& f);
  int (*give_name)(unit_file& f);
};
extern const unit_journal journal_for_units;

// One open unit: the file descriptor, its open parameters and a write buffer
// and a read buffer over positioned I/O (pread/pwrite), so that the current
// position is ours and never the descriptor's.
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
  // name; holds_name: that temporary is already what the run holds under
  // the name (a made file from its open on, a replacing one from its close
  // or flush), whether or not it has a name of its own yet (see unlinked).
  bool staged = false;
  bool holds_name = false;
  // The file has no name (a trial's temporary, see anonymous_beside): path
  // reaches it through the descriptor, and closing it is all it takes to go.
  bool anonymous = false;
  // The file has no name yet: it takes path at the commit (link_unnamed),
  // or at link_pending where something needs the name (see
  // temporary_beside); until then the run reaches it through its descriptor
  // (reach_unnamed), never by that name.
  bool unlinked = false;

  unit_file() = default;
  unit_file(const unit_file&) = delete;
  unit_file& operator=(const unit_file&) = delete;
  ~unit_file() {
    drop_map();
    if (fd >= 0) {
      const int err = keep ? flush_writes() : 0;
      ::close(fd);
      if (!target.empty() && !anonymous) {
        // A write that failed leaves the old file, never a part of the new one.
        if (!keep || err != 0 || journal_for_units.give_name(*this) != 0) ::unlink(path.c_str());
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
      if (int e = journal_for_units.keep_before_change(*this)) return e;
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
      if (int e = journal_for_units.keep_before_change(*this)) return give_up_room(e);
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

  // The start of every read: the buffered writes go out first, and the bytes
  // come from the mapping where it holds them. True when the read is done
  // there (its status in e: 0 or errno).
  bool read_starts(std::int64_t at, char* p, std::size_t n, std::size_t& got, int& e) {
    got = 0;
    e = 0;
    if (wlen_ > 0 && (e = flush_writes()) != 0) return true;
    if (!map_tried_) try_map();
    if ((e = map_error()) != 0) return true;
    if (!copy_mapped(at, p, n, got)) return false;
    e = map_error();
    return true;
  }

  // Reads up to n bytes at offset at; got receives the count (less than n only
  // at the end of the file). Returns 0 or errno.
  int get(std::int64_t at, char* p, std::size_t n, std::size_t& got) {
    if (int e = 0; read_starts(at, p, n, got, e)) return e;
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
    if (int e = 0; read_starts(at, p, n, got, e)) return e;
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
    // Nothing buffered, in a file that a first window holds whole (a small
    // Header Array file whose headers are walked by their length fields):
    // the file is read in one call, and this peek and the walk's next ones
    // are served from it.
    if (rlen_ == 0 && hint_len_ == 0 && seekable && regular && n <= walk_peek_bytes &&
        size <= static_cast<std::int64_t>(jump_fill_bytes) && at >= 0 && at + static_cast<std::int64_t>(n) <= size) {
      if (int e = fill(0)) return e;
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
    // (A file with no name yet is reached through its descriptor.)
    const std::string from = unlinked ? fd_path(fd) : path;
    int rfd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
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
      if (int e = journal_for_units.keep_before_change(*this)) return e;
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
  bool keep = false;  // kept when the run ends with an error (keep_at_error_end)
  std::string keep_note;  // what the file kept so lacks (keep_at_error_end)
};

// The run's record on disk (fio_record.cpp): a hidden file beside the run's
// files, locked by the run while it lives, naming every temporary it makes,
// every earlier file it sets aside and every file it makes under a name, and
// at the end the commit, so that the next run can finish or undo what a run
// that was killed (or a power cut) left, from the record alone.
struct run_record {
  std::string path;    // its absolute name once made
  int fd = -1;
  int failed = 0;      // errno of a record that could not be made: every entry fails
  bool unsynced = false;       // entries written since its last fdatasync
  bool name_unsynced = false;  // its folder not synced since it was made
  // Lines that vouch for a folder outside the run's own (F), written with
  // the next entry, before it; and the folders vouched for so far.
  std::string pending;
  std::vector<std::string> folders;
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
  // Files of the run with no name yet whose units are closed (see
  // link_pending): each one's descriptor, held open, and the name it takes.
  std::vector<std::pair<int, std::string>> unnamed;
  // How many may wait so: max_unnamed, fewer under a low limit of open
  // files (one in 16 of them), none under 16.
  std::size_t unnamed_room = 0;
  // What files with no name need of the system (see unnamed_here): whether
  // a descriptor's name under /proc reaches its file (-1: not tried yet),
  // and, per file system (device), whether such a file takes a name there.
  int fd_paths = -1;
  std::vector<std::pair<dev_t, bool>> linkable;
  run_record record;
  // The earlier file of the run's LOG, kept beside it (keep_earlier_report):
  // its name as shown, its absolute name and identity; empty: none.
  std::string earlier_report_shown;
  std::string earlier_report_path;
  std::string earlier_report_of;       // the LOG's own file (absolute name)
  bool earlier_report_made = false;    // made by this run (not left by one before)
  dev_t earlier_report_dev = 0;
  ino_t earlier_report_ino = 0;
  // What stood under that name already and is no report of the program (a
  // user's file, a link, a folder, a pipe): left as it is; its name as shown.
  std::string earlier_report_foreign;
  report_recogniser recognise_report = nullptr;  // set_report_recogniser
  int tidied = 0;                  // files tidy_killed_runs tidied
  std::map<int, std::unique_ptr<unit_file>> units;
  std::vector<file_id> inputs;      // files the run reads: never written over
  std::vector<std::string> made;    // canonical names of the files this run made or replaced
  std::map<int, std::string> messages;  // message of the last operation per unit when it failed
  // The unit looked up last: a run of operations on one unit finds it at once.
  int last_unit = -1;
  unit_file* last_file = nullptr;
};

extern fio_state g;

// The open unit, or nullptr, when it is not the unit looked up last.
[[gnu::noinline]] inline unit_file* lookup_other(int unit) {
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
inline void forget_lookup() {
  g.last_unit = -1;
  g.last_file = nullptr;
}


// st (what lstat gives under a name) is the regular file (dev, ino), not a
// symbolic link or another file.
inline bool is_file(const struct stat& st, dev_t dev, ino_t ino) {
  return S_ISREG(st.st_mode) && st.st_dev == dev && st.st_ino == ino;
}

// The journal of the run's files (fio_journal.cpp), as the units and the
// opens and closes of fio.cpp use it.
std::string as_now(const std::string& abs);
std::string journal_name(const std::string& name);
journal_entry* entry_of(const std::string& target);
bool stages(const std::string& target);
bool in_shared_dir(const std::string& target);
std::string shown_now(const std::string& name);
journal_entry& staging_entry(const std::string& target, const std::string& shown);
journal_entry* staging_of(const std::string& target);
void unstage(const unit_file& f);
void deleted_staged(journal_entry& s);
[[nodiscard]] int note_ours(const std::string& target, std::string backup, const std::string& shown);
int give_name(unit_file& f);
int keep_before_change(unit_file& f);
int remove_name(const std::string& name, bool report = false, bool under_name = false);
void drop_written(const unit_file& f, const std::string& given);
// The part of a temporary's name that names the file it stands beside: the
// file's name, or for one longer than 200 characters its first 183 (not
// cut inside a character), "~" and 16 hexadecimal digits of a digest of the
// whole name.
std::string temporary_owner(std::string_view leaf);
// With unlinked (where the run keeps a record and the file system allows):
// the temporary is made with no name, *unlinked set, its record's entry
// not synced; it takes its name (path) at the commit, after the block that
// syncs every such entry (link_unnamed), or earlier where something needs
// the name itself (link_pending, one sync of the record first); a reopen
// or a copy reaches it through its descriptor.
int temporary_beside(const std::filesystem::path& abs, std::string& path, std::string_view kind,
                     bool* unlinked = nullptr);
// Gives every temporary made with no name its name, after one sync of the
// record: 0, or the errno of the first that failed (where the record cannot
// be synced, none takes its name: all stay without one, their contents
// whole, for the commit; one whose link fails stays without a name too). A
// unit closed on such a file keeps it without a name, its descriptor held,
// at most unnamed_room of them (then all take their names).
int link_pending();
// The same without the sync, the record on disk already (the commit's
// block holds their entries).
// Where a link is refused (link_refused), the file takes its name by a
// copy of its data (name_by_copy): copied is then set. failed receives the
// name (as the journal holds it) of the first file that took none.
int link_unnamed(std::string* failed = nullptr, bool* copied = nullptr);
// The system refuses a file with no name a name in its folder (a file
// system or a sandbox without hard links, a full folder): not a name
// taken, nor a folder gone.
bool link_refused(int err);
// Gives the file open on fd, which has no name, the name path by another
// way than a link: its data copied into a new file made under that name
// (with the file's owner, group and rights), synced. The new file's
// descriptor (read and write), or -1 with errno and nothing left under
// the name.
int name_by_copy(int fd, const std::string& path);
inline constexpr std::size_t max_unnamed = 64;
// The descriptor of the run's file with no name yet that is to take the
// name path (a closed one held, or an open unit's), or -1; and a name that
// reaches it from this process (empty: none).
int unnamed_fd(const std::string& path);
// fd_paths_work: the names of fd_path reach their files in this process
// (found out once: /proc may not be mounted).
bool fd_paths_work();
// Whether a file made with no name in the folder open on dir can take a
// name there at the commit: 1 yes, 0 no, -1 not known yet (see
// temporary_beside, which finds out at the first temporary made in a
// file system). Without names under /proc, 0 everywhere.
int unnamed_here(int dir);
std::string reach_unnamed(const std::string& path);
// The closed file with no name that was to take the name path goes (true),
// or there is none (false).
bool forget_unnamed(const std::string& path);
// A temporary with no name in the folder of the file abs (O_TMPFILE), for a
// trial write that leaves nothing under any name: the record needs no entry
// of it. Its descriptor, or -1 (errno set) where the file system has none.
int anonymous_beside(const std::filesystem::path& abs);
// The record's entries (fio_record_entries.cpp), each written before the act
// it announces (durable: on disk before it returns; the others are synced
// with the next durable one). No record while no run is under way, nor in a
// process that writes under its names. Each returns 0 or the errno of a
// write or sync of the record that failed (or of a record that cannot be
// made): the act it announces is then not done.
inline constexpr std::string_view record_file_prefix = ".trov-run-";
inline constexpr std::string_view record_file_title = "trov run record";
inline constexpr std::string_view record_version = "2";
// An entry's line: its kind, then each number and each name (its length, a
// colon and its bytes) after a blank, then its check (line_check of what
// comes before it, 8 hexadecimal digits) after a blank. A name in the
// folder the run works in is written relative to it; one elsewhere whole,
// its folder vouched for first by an F line (the folder's device and inode).
std::string entry_line(char kind, std::initializer_list<unsigned long long> numbers,
                       std::initializer_list<std::string_view> names);
// The line as entry_line writes it, its names as they are given.
std::string checked_line(char kind, std::initializer_list<unsigned long long> numbers,
                         std::initializer_list<std::string_view> names);
// FNV-1a (32 bits) of a line's bytes.
std::uint32_t line_check(std::string_view bytes);
// Appends the line (and a newline) to the record, made when not there yet.
[[nodiscard]] int append(std::string line, bool durable);
// What the record holds is on disk (its folder's entry of it too).
[[nodiscard]] int settle_record();
// The record's size now (made when not there yet), and the record cut back
// to such a size, on the disk (a block taken back).
[[nodiscard]] int record_size(off_t& size);
[[nodiscard]] int cut_record(off_t size);
// (Not durable only for a temporary made with no name: see temporary_beside.)
[[nodiscard]] int record_temporary(const std::string& path, const std::string& target, bool durable);
[[nodiscard]] int record_cancelled(const std::string& path, bool durable);
[[nodiscard]] int record_aside(const std::string& backup, const std::string& target, dev_t dev, ino_t ino);  // durable
[[nodiscard]] int record_made(const std::string& target, dev_t dev, ino_t ino);
[[nodiscard]] int record_report(const std::string& target);
[[nodiscard]] int record_folder(const std::string& dir);
// The record goes (the run's files are final, or undone): 0 or the errno of
// its removal (not synced: see commit_run).
int drop_record();
// The record stays as it is, for the next run in its folder (a commit that
// could not finish): closed, which lets its lock go.
void leave_record();
// The file path opened to sync its data (read, or write where it may not be
// read; never through a symbolic link): the descriptor, or -1 with errno.
int open_to_sync(const std::string& path);
// Data of the file on disk (fdatasync), and of a folder (fsync): 0 or errno.
int sync_file(const std::string& path);
int sync_folder(const std::string& dir);
void take_rights(int fd, const struct stat& old);
// anonymous: asked for a temporary with no name (a trial), and whether it has none.
// unlinked: where given, a temporary with no name is asked for (see
// temporary_beside), and whether it has none.
int open_temporary(const std::string& name, const struct stat& old, std::string& path, std::string& target,
                   bool& anonymous, bool* unlinked = nullptr);

}  // namespace fio::detail
