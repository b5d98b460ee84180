#pragma once

// A user library for the editor's tests: keeps every entry added to it, or
// refuses them as a library that cannot be written does.

#include <QList>

#include "core/user_lib_asset.h"

namespace tavlo::test {

class FakeUserLibAsset final : public IUserLibComTarget {
 public:
  bool IsAvailable() const override { return available; }
  bool AddComEntry(const TFeskUserLibComAssetEntry& AEntry) override {
    if (refuse) return false;
    entries << AEntry;
    return true;
  }

  bool available = true;
  bool refuse = false;
  QList<TFeskUserLibComAssetEntry> entries;
};

}  // namespace tavlo::test
