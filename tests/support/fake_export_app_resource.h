#pragma once

#include "core/export_app_resource.h"

namespace tavlo::test {

// An appended-project reader whose answer the test sets; installs its factory
// while it lives.
class FakeExportAppResource final {
 public:
  explicit FakeExportAppResource(bool isPreview, TAppRestoreParams restored = {})
      : isPreview_(isPreview), restored_(std::move(restored)) {
    SetExportAppResourceFactory([this]() -> std::unique_ptr<TFeskExportAppResource> {
      return std::make_unique<Resource>(this);
    });
  }
  ~FakeExportAppResource() { SetExportAppResourceFactory(nullptr); }

  int RestoreCalls() const { return restoreCalls_; }

 private:
  class Resource final : public TFeskExportAppResource {
   public:
    explicit Resource(FakeExportAppResource* owner) : owner_(owner) {}
    bool GetIsPreview() override { return owner_->isPreview_; }
    void ResotreSource(TAppRestoreParams& Params) override {
      ++owner_->restoreCalls_;
      Params = owner_->restored_;
    }

   private:
    FakeExportAppResource* owner_;
  };

  bool isPreview_;
  TAppRestoreParams restored_;
  int restoreCalls_ = 0;
};

}  // namespace tavlo::test
