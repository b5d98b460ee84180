#pragma once

// An image import dialog that answers a prepared choice and records how it
// was asked; registered for its lifetime.

#include "core/image_import.h"

namespace tavlo::test {

class FakeImageImportDialog : public IImageImportDialog {
 public:
  FakeImageImportDialog() { TFeskServices::RegisterService(this, 0); }
  ~FakeImageImportDialog() override { TFeskServices::UnRegisterService(this); }

  bool ShowImportImage(const QSizeF& APageSize, bool AIsMobileProject, bool AIsCompress,
                       TImportImageAnswer& AAnswer) override {
    ++shown;
    pageSize = APageSize;
    isMobileProject = AIsMobileProject;
    isCompress = AIsCompress;
    if (!chooses) return false;
    AAnswer = answer;
    return true;
  }

  bool chooses = true;
  TImportImageAnswer answer;
  int shown = 0;
  QSizeF pageSize;
  bool isMobileProject = false;
  bool isCompress = false;
};

}  // namespace tavlo::test
