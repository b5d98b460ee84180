#pragma once

#include <QPoint>
#include <memory>
#include <vector>

#include "flowchart/link_line_path.h"

namespace tavlo {

class TFeskPage;

// The finished link lines that start on one page.
class TPageLinkLineList {
 public:
  explicit TPageLinkLineList(TFeskPage* APage) : FPage(APage) {}
  TFeskPage* Page() const { return FPage; }
  void Add(std::unique_ptr<TLinkLinePath> APath) { FList.push_back(std::move(APath)); }
  int Count() const { return int(FList.size()); }
  TLinkLinePath* Items(int AIndex) const { return FList.at(size_t(AIndex)).get(); }
  // The last-added line whose hit areas hold the point, else null.
  TLinkLinePath* FinLinkLinePath(QPoint APoint) const;

 private:
  std::vector<std::unique_ptr<TLinkLinePath>> FList;
  TFeskPage* FPage;
};

// The chart's link lines, one list per source page.
class TDocumentLinkLines {
 public:
  // Nothing when either is missing; the page's list owns the path from then on.
  void AddLinePath(TFeskPage* APage, std::unique_ptr<TLinkLinePath> ALinePath);
  TPageLinkLineList* GetLineListByPage(const TFeskPage* APage) const;
  // Later pages' and later lines win.
  TLinkLinePath* FinLinkLinePath(QPoint APoint) const;
  void Clear() { FList.clear(); }
  int Count() const { return int(FList.size()); }
  TPageLinkLineList* Items(int AIndex) const { return FList.at(size_t(AIndex)).get(); }

 private:
  std::vector<std::unique_ptr<TPageLinkLineList>> FList;
};

}  // namespace tavlo
