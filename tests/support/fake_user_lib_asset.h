#pragma once

// A user library for the editor's tests: keeps every entry added to it, or
// refuses them as a library that cannot be written does. Registered for its
// lifetime.

#include <QList>

#include "core/user_lib_asset.h"

namespace tavlo::test {

class FakeUserLibAsset final : public TFeskUserLibAsset {
 public:
  FakeUserLibAsset() { SetUserComLibrary(this); }
  ~FakeUserLibAsset() override { SetUserComLibrary(nullptr); }
  FakeUserLibAsset(const FakeUserLibAsset&) = delete;
  FakeUserLibAsset& operator=(const FakeUserLibAsset&) = delete;

  bool IsAvailable() const override { return true; }
  bool Add(const TFeskUserLibComAssetEntry& AEntry) override {
    if (refuse) return false;
    entries << AEntry;
    return true;
  }

  bool refuse = false;
  QList<TFeskUserLibComAssetEntry> entries;
};

}  // namespace tavlo::test
