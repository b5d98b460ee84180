#pragma once

// The index of an icon package ("index.xml"): the library's parameters and its
// items in display order, with their groups' titles and keywords.

#include <QByteArray>
#include <QString>
#include <vector>

#include "foundation/named_enum.h"

namespace tavlo {

TAVLO_ENUM(TIconOwnerType, CtSystem, CtCustom)
TAVLO_ENUM(TIconSortType, StNone, StTop, StMostTop)

// A missing or unknown name reads as this value, which matches no named one.
template <typename E>
inline constexpr E kUnknownIconEnum = static_cast<E>(-1);

struct TIconLibParams {
  TIconOwnerType OwnerType = kUnknownIconEnum<TIconOwnerType>;
  TIconSortType SortType = kUnknownIconEnum<TIconSortType>;
  QString LibName;
};

struct TIconLibItem {
  QString ID;
  int Priority = 0;
  QString GroupName;
  QString SearchZn;
  QString SearchEn;
  QString SearchSpell;
};

class TIconLibDocument {
 public:
  // Raises EOlvarError for text that is not an index; the document is then
  // left as it was.
  void LoadFromStream(const QByteArray& stream);

  const TIconLibParams& LibParams() const { return FLibParams; }
  const std::vector<TIconLibItem>& LibItems() const { return FLibItemList; }

  // The display title of a group in the current language.
  static QString GetGroupName(const QString& langKey);

 private:
  TIconLibParams FLibParams;
  std::vector<TIconLibItem> FLibItemList;
};

}  // namespace tavlo
