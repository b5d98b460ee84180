/*
 * Holds, for one target page, the records that say where links to it come from. The list object
 * owns its records through unique pointers, while each record keeps a raw pointer back to a list
 * and must not outlive it. Users ask the list for a record with CreateComLinkSource, then fill in
 * page, component and type through the setters. Lookups go by a pair of ids or by comparison with
 * another record.
 */
#pragma once

// Per page: which components on which pages link to it.

#include <QString>
#include <memory>
#include <vector>

#include "core/enum_names.h"

namespace tavlo {

class TFeskAbstractPage;
class TFeskComLinkSources;

TAVLO_ENUM(TFeskComLinkType, cltPageLink, cltComLink)

struct TFeskLinkSourceQueryParameter {
  QString SourcePageID;
  QString ComID;
};

class TFeskComLinkSource {
 public:
  explicit TFeskComLinkSource(TFeskComLinkSources* ALinkSources);

  const QString& SourcePageID() const { return FSourcePageID; }
  const QString& ComID() const { return FComID; }
  TFeskComLinkType ComLinkType() const { return FComLinkType; }
  void SetComLinkType(TFeskComLinkType Value) { FComLinkType = Value; }
  void SetSourcePageID(const QString& Value);
  void SetComID(const QString& Value);

  // Only the source page is tested, so a record with an empty ComID still passes.
  bool IsValid() const { return !FSourcePageID.isEmpty(); }
  bool IsEqual(const TFeskComLinkSource* AComLinkSource) const;
  bool IsEqualQuery(const TFeskLinkSourceQueryParameter& AQueryParameter) const;

 private:
  TFeskComLinkSources* FLinkSources;
  QString FSourcePageID;
  QString FComID;
  TFeskComLinkType FComLinkType = TFeskComLinkType::cltPageLink;
};

class TFeskComLinkSources {
 public:
  explicit TFeskComLinkSources(TFeskAbstractPage* AAbstractPage);
  ~TFeskComLinkSources();

  // Gives read access to the owning vector. A loop over it must not add or remove records, because
  // that invalidates the vector's iterators.
  const std::vector<std::unique_ptr<TFeskComLinkSource>>& ComLinkSources() const { return FComLinkSources; }
  TFeskAbstractPage* AbstractPage() const { return FAbstractPage; }

  TFeskComLinkSource* CreateComLinkSource();
  TFeskComLinkSource* GetComLinkSource(const TFeskLinkSourceQueryParameter& AQueryParameter);
  TFeskComLinkSource* FindComLinkSource(const TFeskLinkSourceQueryParameter& AQueryParameter) const;
  TFeskComLinkSource* FindComLinkSource(const TFeskComLinkSource* ALinkSource) const;
  void UpdateComLinkSource(TFeskComLinkSource* ALinkSource);
  void RemoveComLinkSource(TFeskComLinkSource* ALinkSource);
  void CheckAndCleanEqualLinkSource();
  void CleanAllLinkSource();
  void CleanInvalidLinkSource();  // test seam: kept for the tests.
  bool HaveSourceLink() const { return !FComLinkSources.empty(); }

 private:
  std::vector<std::unique_ptr<TFeskComLinkSource>> FComLinkSources;
  TFeskAbstractPage* FAbstractPage;
};

}  // namespace tavlo
