#pragma once

#include <memory>

namespace tavlo {

// Tells without a system call whether an open file may have lost a link since the
// watch began. The kernel raises a flag in memory it shares with us within the
// very call that unlinks the file, whoever makes it: a watch on the file's
// attributes (its link count among them) has a wait queued on a ring whose work
// nobody runs, and the ring flags work as pending as soon as there is some. Once
// raised, the flag stays. Used only on local file systems, where every change
// goes through this kernel.
class TRemovalWatch {
 public:
  // The watch of the file open as `fd`, or null where it cannot be had (another
  // kind of file system, a kernel without such rings, no watches left). Check the
  // file's links once after this: a removal before it went unseen.
  static std::unique_ptr<TRemovalWatch> Start(int fd);
  ~TRemovalWatch();
  TRemovalWatch(const TRemovalWatch&) = delete;
  TRemovalWatch& operator=(const TRemovalWatch&) = delete;

  // False once anything changed the file's attributes (a removal, a new or lost
  // hard link, a change of mode or owner) since Start.
  bool Untouched() const;
  // Closes the watch; Untouched may still be asked (it stays readable, giving a
  // stale answer) until the object is destroyed.
  void Stop();

 private:
  TRemovalWatch() = default;
  static std::unique_ptr<TRemovalWatch> Arm(int fd);
  static bool KernelRaisesFlag();

  int ring_ = -1;
  int notify_ = -1;
  void* sqRing_ = nullptr;
  unsigned long sqRingSize_ = 0;
  void* cqRing_ = nullptr;
  unsigned long cqRingSize_ = 0;
  void* entries_ = nullptr;
  unsigned long entriesSize_ = 0;
  unsigned* sqFlags_ = nullptr;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
};

}  // namespace tavlo
