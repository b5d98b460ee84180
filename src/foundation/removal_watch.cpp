#include "foundation/removal_watch.h"

#include <linux/io_uring.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <QDir>
#include <QFile>

namespace tavlo {

namespace {

// Runs `job` on a thread that lasts as long as the process. A ring belongs to the
// thread that set it up: when that thread ends, the kernel cancels the ring's wait
// and lowers the flag a moment before it posts the cancellation, a moment in which
// a removal would go unseen. False when there is no such thread (it could not be
// started, or this is a forked child, which has none).
bool OnArmingThread(const std::function<void()>& job) {
  struct TArming {
    std::mutex callers;
    std::mutex lock;
    std::condition_variable changed;
    const std::function<void()>* job = nullptr;
    pid_t pid = 0;
    bool started = false;
  };
  // Never freed: the thread may outlive every destructor.
  static TArming* const arming = [] {
    auto* shared = new TArming;
    shared->pid = ::getpid();
    try {
      std::thread([shared] {
        // Signals are for the program's own threads.
        sigset_t all;
        ::sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::unique_lock guard(shared->lock);
        for (;;) {
          shared->changed.wait(guard, [shared] { return shared->job != nullptr; });
          try {
            (*shared->job)();
          } catch (...) {
            // Leaves the watch unarmed: the caller checks the file line by line.
          }
          shared->job = nullptr;
          shared->changed.notify_all();
        }
      }).detach();
      shared->started = true;
    } catch (const std::system_error&) {
    }
    return shared;
  }();
  if (!arming->started || arming->pid != ::getpid()) return false;
  std::lock_guard one(arming->callers);
  std::unique_lock guard(arming->lock);
  arming->job = &job;
  arming->changed.notify_all();
  arming->changed.wait(guard, [] { return arming->job == nullptr; });
  return true;
}

// File systems whose every change goes through this kernel, so that the watch
// sees a removal made by anyone.
bool IsLocalFileSystem(int fd) {
  struct statfs info {};
  if (::fstatfs(fd, &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

void* MapRing(int ring, unsigned long size, unsigned long long offset) {
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, static_cast<off_t>(offset));
  return at == MAP_FAILED ? nullptr : at;
}

}  // namespace

std::unique_ptr<TRemovalWatch> TRemovalWatch::Start(int fd) {
  if (fd < 0 || !IsLocalFileSystem(fd) || !KernelRaisesFlag()) return nullptr;
  return Arm(fd);
}

// The flag is what this kernel does, not what it promises: once per process a
// scratch file is watched and removed, and the watch is used only if that showed.
bool TRemovalWatch::KernelRaisesFlag() {
  static const bool raises = [] {
    std::string name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tavlo-watch-XXXXXX")).toStdString();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const std::unique_ptr<TRemovalWatch> probe = Arm(fd);
    const bool quietBefore = probe != nullptr && probe->Untouched();
    ::unlink(name.c_str());
    const bool seen = probe != nullptr && !probe->Untouched();
    ::close(fd);
    return quietBefore && seen;
  }();
  return raises;
}

std::unique_ptr<TRemovalWatch> TRemovalWatch::Arm(int fd) {
  std::unique_ptr<TRemovalWatch> watch(new TRemovalWatch);
  bool armed = false;
  const bool ran = OnArmingThread([&] {
    TRemovalWatch& w = *watch;
    w.notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.notify_ < 0) return;
    // Through the descriptor, so the watch is on the file we hold whatever its
    // name leads to now. A change of the link count counts as one of attributes.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::inotify_add_watch(w.notify_, self.c_str(), IN_ATTRIB) < 0) return;
    // Work for this thread is kept until it asks for completions, which it never
    // does; the flag says there is some.
    io_uring_params params{};
    params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN | IORING_SETUP_TASKRUN_FLAG;
    w.ring_ = static_cast<int>(::syscall(SYS_io_uring_setup, 1, &params));
    if (w.ring_ < 0) return;
    w.sqRingSize_ = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    w.cqRingSize_ = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (single) w.sqRingSize_ = w.cqRingSize_ = std::max(w.sqRingSize_, w.cqRingSize_);
    w.sqRing_ = MapRing(w.ring_, w.sqRingSize_, IORING_OFF_SQ_RING);
    if (w.sqRing_ == nullptr) return;
    if (!single) {
      w.cqRing_ = MapRing(w.ring_, w.cqRingSize_, IORING_OFF_CQ_RING);
      if (w.cqRing_ == nullptr) return;
    }
    w.entriesSize_ = params.sq_entries * sizeof(io_uring_sqe);
    w.entries_ = MapRing(w.ring_, w.entriesSize_, IORING_OFF_SQES);
    if (w.entries_ == nullptr) return;
    auto* sq = static_cast<char*>(w.sqRing_);
    auto* cq = static_cast<char*>(single ? w.sqRing_ : w.cqRing_);
    w.sqFlags_ = reinterpret_cast<unsigned*>(sq + params.sq_off.flags);
    w.cqHead_ = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
    w.cqTail_ = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
    // One wait for the watch to have something to read.
    auto* sqTail = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
    const unsigned mask = *reinterpret_cast<const unsigned*>(sq + params.sq_off.ring_mask);
    const unsigned slot = *sqTail & mask;
    auto* entry = static_cast<io_uring_sqe*>(w.entries_) + slot;
    std::memset(entry, 0, sizeof *entry);
    entry->opcode = IORING_OP_POLL_ADD;
    entry->fd = w.notify_;
    entry->poll32_events = POLLIN;
    reinterpret_cast<unsigned*>(sq + params.sq_off.array)[slot] = slot;
    std::atomic_ref<unsigned>(*sqTail).store(*sqTail + 1, std::memory_order_release);
    armed = ::syscall(SYS_io_uring_enter, w.ring_, 1, 0, 0, nullptr, 0) == 1;
  });
  if (!ran || !armed) return nullptr;
  return watch;
}

TRemovalWatch::~TRemovalWatch() {
  Stop();
  if (entries_ != nullptr) ::munmap(entries_, entriesSize_);
  if (cqRing_ != nullptr) ::munmap(cqRing_, cqRingSize_);
  if (sqRing_ != nullptr) ::munmap(sqRing_, sqRingSize_);
}

void TRemovalWatch::Stop() {
  if (ring_ >= 0) ::close(ring_);
  if (notify_ >= 0) ::close(notify_);
  ring_ = notify_ = -1;
}

bool TRemovalWatch::Untouched() const {
  // The work flag, or a completion posted at once because the watch already had
  // something to read when the wait was queued.
  const unsigned flags = std::atomic_ref<unsigned>(*sqFlags_).load(std::memory_order_acquire);
  if ((flags & (IORING_SQ_TASKRUN | IORING_SQ_CQ_OVERFLOW)) != 0) return false;
  return std::atomic_ref<unsigned>(*cqTail_).load(std::memory_order_acquire) ==
         std::atomic_ref<unsigned>(*cqHead_).load(std::memory_order_relaxed);
}

}  // namespace tavlo
