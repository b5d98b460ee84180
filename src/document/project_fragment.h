#pragma once

// Fragments: a selection of pages with the masters they use, written as a small
// project file of its own (".tvlx"), and such a file (or a whole project)
// imported under a page or folder of the open project. The project manager
// owns one; the template upload cuts the project into one fragment per page.

#include <QList>
#include <QSize>
#include <QString>
#include <memory>

#include "core/editor_types.h"
#include "document/page_tree.h"

namespace tavlo {

class IDocumentStrategy;
class TFeskDocument;
class TProjectManager;

class TProjectFragment {
 public:
  explicit TProjectFragment(TProjectManager* Manager) : FManager(Manager) {}

  // Asks for a file name and exports the selected pages; errors are shown.
  void ExportFragment();
  // Has no effect.
  void ExportFragment(const QString&) {}
  // Writes the selected nodes as a fragment; errors pass on. An existing file
  // is replaced only by a completely written one.
  void ExportFragmentThrowError(const QString& FileName);
  // Asks for a fragment or project file and imports it; errors are shown.
  void ImportFragment();
  // Imports the file when it exists; errors are shown.
  void ImportFragment(const QString& AFilePath);
  // Adds "pages/<page id>.tvlx" per page, children before their parent.
  void ExportEveryPageFragment(IDocumentStrategy& AZip);

  // The pages below ANode, each page's sub-pages before the page itself.
  static QList<TFeskPage*> PagesChildrenFirst(const TFeskAbstractNode* ANode);
  // The size a page of a phone or tablet fragment gets in the open project.
  static QSize FitMobilePageSize(const QSize& APage, TFeskScreenOrientation APageOrientation, const QSize& AProject,
                                 TFeskScreenOrientation AProjectOrientation);

 private:
  std::unique_ptr<TFeskDocument> NewFragmentDocument() const;
  void CollectMasters(TFeskDocument& AFragment, TFeskPage* APage) const;
  void DoImport(const QString& AFilePath);
  void ShowError(std::exception_ptr AError, const QString& AModule, const QString& AFallback);

  TProjectManager* FManager;
};

}  // namespace tavlo
