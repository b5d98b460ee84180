#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <pugixml.hpp>

#include "foundation/font_manager.h"

namespace tavlo {

// The font of a text component: the current face, the installed faces of its
// family and the bold/italic style, stored as the "font" element.
class TFeskFontInfo {
 public:
  using TNotify = std::function<void(TFeskFontInfo*)>;

  TFeskFontInfo();

  // Stores the fallback family and loads it.
  void SetDefaultFontFamily(const QString& AFontFaimliy);
  const QString& DefaultFontFamily() const { return FDefaultFontFamily; }

  QString GetFamily() const { return FFontInfo->Family; }
  void SetFamily(const QString& Value);
  QString GetWeightStyle() const { return FFontInfo->StyleName; }
  void SetWeightStyle(const QString& Value);
  const TFontStyles& GetFontStyle() const { return FFontStyle; }
  void SetFontStyle(const TFontStyles& Value);
  int GetFontWeight() const { return FFontInfo->Weight; }
  QString GetFontPostScript() const { return FFontInfo->PostScript; }
  const TFontInfo& FontInfo() const { return *FFontInfo; }
  // The style names of the loaded family; empty when no family is loaded.
  QStringList GetFontWeightStyleList() const;
  bool HasFamily() const { return FFamilyMembers != nullptr; }

  void SetOnFamilyChange(TNotify Value) { FOnFamilyChange = std::move(Value); }
  void SetOnFontStyleChange(TNotify Value) { FOnFontStyleChange = std::move(Value); }
  void SetOnWeightChange(TNotify Value) { FOnWeightChange = std::move(Value); }

  // Reads the "font" child of AXmlNode into the current face and then empties
  // the family, so the next SetFamily always loads it.
  void XMLToProperty(pugi::xml_node AXmlNode);
  // Writes the "font" child of AXmlNode with its seven attributes.
  void PropertyToXML(pugi::xml_node AXmlNode) const;

 private:
  void LoadFamily(const QString& AFamily);
  void SyncFontStyle();
  void Raise(const TNotify& notify) {
    if (notify) notify(this);
  }

  QString FDefaultFontFamily;
  std::unique_ptr<TFontInfo> FFontInfo;
  TFontFamilyMember* FFamilyMembers = nullptr;
  TFontStyles FFontStyle;
  TNotify FOnFamilyChange;
  TNotify FOnFontStyleChange;
  TNotify FOnWeightChange;
};

// The font a text in AFont's face, style set and pixel size is drawn with.
QFont MakeTextFont(const TFeskFontInfo& AFont, int APixelSize);

}  // namespace tavlo
