/*
 * Hands the page editor one shared library object, not owned here; while none is registered, or
 * after null, callers get a fallback that refuses every entry.
 */
#include "core/user_lib_asset.h"

namespace tavlo {

namespace {

class TNoUserLibAsset final : public TFeskUserLibAsset {
 public:
  bool IsAvailable() const override { return false; }
  bool Add(const TFeskUserLibComAssetEntry&) override { return false; }
};

TFeskUserLibAsset* registered = nullptr;

}  // namespace

void SetUserComLibrary(TFeskUserLibAsset* ALibrary) { registered = ALibrary; }

TFeskUserLibAsset& GetUserComLibrary() {
  static TNoUserLibAsset none;
  return registered != nullptr ? *registered : none;
}

}  // namespace tavlo
