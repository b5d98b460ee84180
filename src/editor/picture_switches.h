#pragma once

#include <functional>
#include <vector>

namespace tavlo {

// Everything a picture switches off on the editor for its duration. Each
// switch registers how to undo it; the destructor undoes them in reverse
// order on every path, so an error never leaves the editor altered.
class TPictureSwitches {
 public:
  TPictureSwitches() = default;
  TPictureSwitches(const TPictureSwitches&) = delete;
  TPictureSwitches& operator=(const TPictureSwitches&) = delete;
  ~TPictureSwitches() { Restore(); }

  void Add(std::function<void()> AUndo) { FUndo.push_back(std::move(AUndo)); }
  // Undoes every switch now; a later call does nothing.
  void Restore() {
    while (!FUndo.empty()) {
      std::function<void()> undo = std::move(FUndo.back());
      FUndo.pop_back();
      try {
        undo();
      } catch (...) {
        // One failed restoration must not keep the others from running.
      }
    }
  }

 private:
  std::vector<std::function<void()>> FUndo;
};

}  // namespace tavlo
