#pragma once

// A notice of the maker's service and the list that holds them.

#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "foundation/named_enum.h"
#include "toolkit/toolkit_types.h"

namespace pugi {
class xml_node;
}

namespace tavlo {

// Level1 is the most important.
TAVLO_ENUM(TNoticeLevel, Level1, Level2, Level3, Level4)
using TNoticeLevels = TEnumSet<TNoticeLevel>;

// The level of a service level n (1 gives Level1); anything outside 1 to 4 is Level4.
TNoticeLevel NoticeLevelOfService(qint64 AValue);
// Whether a link of a notice may be opened or loaded: http and https only.
bool IsNoticeWebLink(const QString& AURL);

class TCustomNotice {
 public:
  // Fills the notice from one object of a "/message/all" payload; missing keys
  // give empty text, Level4 (level 0) and unread.
  void ParseFromJSON(const nlohmann::ordered_json& AObject);
  // Reads and writes one "notice" element of the cache file; titles and
  // contents are stored URL-encoded.
  void ParseFromXML(const pugi::xml_node& ANode);
  void SaveToXML(pugi::xml_node& ANode) const;

  const QString& ID() const { return FID; }
  void SetID(const QString& AValue) { FID = AValue; }
  const QString& Image() const { return FImage; }
  void SetImage(const QString& AValue) { FImage = AValue; }
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& AValue) { FTitle = AValue; }
  const QString& Content() const { return FContent; }
  void SetContent(const QString& AValue) { FContent = AValue; }
  const QString& Thumb() const { return FThumb; }
  void SetThumb(const QString& AValue) { FThumb = AValue; }
  const QString& URL() const { return FURL; }
  void SetURL(const QString& AValue) { FURL = AValue; }
  TNoticeLevel Level() const { return FLevel; }
  void SetLevel(TNoticeLevel AValue) { FLevel = AValue; }
  bool IsReaded() const { return FReaded; }
  void SetIsReaded(bool AValue) { FReaded = AValue; }
  // The date as shown ("MM/dd/yyyy").
  const QString& AddTime() const { return FAddTime; }
  void SetAddTime(const QString& AValue) { FAddTime = AValue; }
  const QString& AbstractContent() const { return FAbstractContent; }
  void SetAbstractContent(const QString& AValue) { FAbstractContent = AValue; }

 private:
  QString FID;
  QString FImage;
  QString FTitle;
  QString FContent;
  QString FThumb;
  QString FURL;
  TNoticeLevel FLevel = TNoticeLevel::Level4;
  bool FReaded = false;
  QString FAddTime;
  QString FAbstractContent;
};

// The notices in arrival order; owns them.
class TCustomNotices {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  TCustomNotice* operator[](int AIndex) const { return FItems[static_cast<size_t>(AIndex)].get(); }
  TCustomNotice* Add(std::unique_ptr<TCustomNotice> ANotice);
  void ClearNotices() { FItems.clear(); }
  // The first notice with exactly this identifier; nullptr when none has it.
  TCustomNotice* GetNoticeByID(const QString& AID) const;
  bool HasNoticeByID(const QString& AID) const { return GetNoticeByID(AID) != nullptr; }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::unique_ptr<TCustomNotice>> FItems;
};

}  // namespace tavlo
