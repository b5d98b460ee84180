#pragma once

#include <QString>

#include "core/export_app_resource.h"
#include "foundation/errors.h"

namespace tavlo::test {

// An appended-project reader whose answer the test sets; installs its factory
// while it lives. With a restore error set, a restore raises it as the real
// reader does after clearing what it wrote.
class FakeExportAppResource final {
 public:
  explicit FakeExportAppResource(bool isPreview, TAppRestoreParams restored = {})
      : isPreview_(isPreview), restored_(std::move(restored)) {
    SetExportAppResourceFactory([this]() -> std::unique_ptr<IExportAppResource> {
      return std::make_unique<Resource>(this);
    });
  }
  ~FakeExportAppResource() { SetExportAppResourceFactory(nullptr); }

  int RestoreCalls() const { return restoreCalls_; }
  void SetRestoreError(const QString& AText) { restoreError_ = AText; }

 private:
  class Resource final : public IExportAppResource {
   public:
    explicit Resource(FakeExportAppResource* owner) : owner_(owner) {}
    QString PackSource(TProjectManager*, const TExportAppParams&) override {
      throw EOlvarError(QStringLiteral("not packed by the fake"));
    }
    bool GetIsPreview() override { return owner_->isPreview_; }
    void ResotreSource(TAppRestoreParams& Params) override {
      ++owner_->restoreCalls_;
      Params.InitParams();
      if (!owner_->restoreError_.isEmpty()) throw EOlvarError(owner_->restoreError_);
      Params = owner_->restored_;
    }

   private:
    FakeExportAppResource* owner_;
  };

  bool isPreview_;
  TAppRestoreParams restored_;
  QString restoreError_;
  int restoreCalls_ = 0;
};

}  // namespace tavlo::test
