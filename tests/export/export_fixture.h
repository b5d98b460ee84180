/*
 * Gives export tests a mobile project of 375 x 667, a page worker and a temporary output folder.
 * The constructor hooks the worker into the process-wide cache manager and the page tree, and the
 * destructor undoes this before the project goes. Tests add pages with AddPhonePage, export into
 * out and compare the result with Written().
 */
#pragma once

// A phone project in a real page editor, its pages pictured through the
// process's page-image cache as the window does.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>

#include "core/app_status.h"
#include "editor/page_cache.h"
#include "editor/page_load_test_support.h"
#include "foundation/runtime_options.h"
#include "support/test_environment.h"

namespace tavlo::test {

class PhoneExportTest : public PageEditorTest {
 protected:
  PhoneExportTest() {
    cacheAdapter = std::make_unique<TFeskCacheAdapter>(&phoneWorker, phone.get(), GetCacheManager());
    GetCacheManager()->SetCacheAdapter(cacheAdapter.get());
    // ASSERT macros cannot be used in a constructor, so the null check is repeated before the tree
    // is used.
    EXPECT_NE(tree(), nullptr) << "the project has its page tree";
    if (tree() != nullptr) tree()->onOpenPage = [this](TFeskPage* APage) { phoneWorker.LoadPage(APage, false, true); };
    out = MakeTempFolder(QStringLiteral("images"));
  }
  ~PhoneExportTest() override {
    // Clears the adapter only if it is still this one, so that one set by a test in the meantime
    // stays.
    if (GetCacheManager()->CacheAdapter() == cacheAdapter.get()) GetCacheManager()->SetCacheAdapter(nullptr);
    if (tree() != nullptr) tree()->onOpenPage = nullptr;
    // The worker is reset while the project still exists. As the first member here, phone would
    // otherwise be destroyed last.
    phoneHarness.ResetWorker();
    phone.reset();
    TAppRuntimeOptions::Reset();
  }

  std::unique_ptr<TProjectManager> NewPhoneManager() {
    auto result = std::make_unique<TProjectManager>();
    result->SetDialogs(&dialogs);
    result->Events()->RegisterEvents(&events);
    EXPECT_TRUE(result->CreateNew(nullptr, nullptr, ProjectParamsFor(TFeskPlatform::MtMobile, QSizeF(375, 667))));
    return result;
  }
  // Unchecked cast: phone must not be null and its display has to be a FakeProjectDisplay.
  FakeProjectDisplay* tree() const { return static_cast<FakeProjectDisplay*>(phone->Display()); }

  // A phone page below AParent (the main folder for none).
  TFeskPage* AddPhonePage(const QString& ATitle, QSize ASize = QSize(375, 667), TFeskAbstractNode* AParent = nullptr,
                          const QString& AControls = QString()) {
    TFeskDocument* doc = phone->GetDocument();
    TFeskPage* page = doc->AddPage(AParent != nullptr ? AParent : doc->GetMainModule(), ATitle);
    TFeskPageDocument* pageDoc = page->GetPageDocument();
    pageDoc->SetFeskPlatform(TFeskPlatform::MtMobile);
    pageDoc->SetDefaultPageSize(ASize);
    pageDoc->SetPageSize(ASize);
    SetControls(page, AControls);
    return page;
  }
  TFeskMainModule* PhoneRoot() const { return phone->GetDocument()->GetMainModule(); }

  // Files below the output folder, relative and sorted.
  QStringList Written() const {
    QStringList files;
    QDir root(out);
    std::function<void(const QString&)> walk = [&](const QString& AFolder) {
      QDir dir(AFolder);
      // Hidden files and folders are not listed, since the filter does not ask for them.
      for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir()) {
          walk(info.filePath());
        } else {
          files << root.relativeFilePath(info.filePath());
        }
      }
    };
    walk(out);
    files.sort();
    return files;
  }

  // Order matters: members are initialised from top to bottom, and phoneWorker refers into
  // phoneHarness.
  std::unique_ptr<TProjectManager> phone = NewPhoneManager();
  PageWorkerHarness phoneHarness{ProjectParamsFor(TFeskPlatform::MtMobile, QSizeF(375, 667))};
  TFeskPageWorker& phoneWorker = phoneHarness.Worker();
  std::unique_ptr<TFeskCacheAdapter> cacheAdapter;
  QString out;
};

}  // namespace tavlo::test
