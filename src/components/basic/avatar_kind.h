/*
 * Declares an avatar component that draws through two child controls, a shape for the filled
 * background with its border and an icon for the glyph, while the component itself keeps the
 * chosen style, the colours and the shape style. The glyph style is held twice, as a plain value
 * and inside an enum object that the property panel edits, and both start at Contact. The border
 * thickness is not kept here at all: it is read from the shape child.
 */
#pragma once

#include <memory>

#include "components/base/basic_controls.h"
#include "components/base/fesk_component.h"
#include "core/editor_records.h"
#include "foundation/named_enum.h"

namespace tavlo {


// The glyph choice of an avatar as the property panel shows it, one picture
// per style.
class TAvatarTypeEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TFeskAvatarStyle AvatarStyle MEMBER AvatarStyle)
 public:
  explicit TAvatarTypeEnum(QObject* parent = nullptr);
  // MEMBER lets the meta-object system read and write this field directly, without a setter, so an
  // assignment alone tells nobody that the style has changed.
  TFeskAvatarStyle AvatarStyle = TFeskAvatarStyle::Contact;
};

// "AvatarEx2": a filled rectangle or circle with an optional border and a
// person-like glyph of the icon fonts, drawn by two small child controls.
class TFeskAvatarEx : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor,AvatarBorderColor,AvatarColor")
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TAvatarTypeEnum* AvatarTypeEnum READ GetAvatarTypeEnum WRITE SetAvatarTypeEnum)
  Q_PROPERTY(tavlo::TFeskAvatarShapeStyle AvatarShapeStyle READ AvatarShapeStyle WRITE SetAvatarShapeStyle)
  Q_PROPERTY(tavlo::TFeskAvatarColorStyle IconColorStyle READ IconColorStyle WRITE SetIconColorStyle)
  Q_PROPERTY(quint32 AvatarBorderColor READ AvatarBorderColor WRITE SetAvatarBorderColor)
  Q_PROPERTY(quint32 AvatarColor READ AvatarColor WRITE SetAvatarColor)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)

 public:
  TFeskAvatarEx(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
  ~TFeskAvatarEx() override;

  // This is not a published property by itself; the panel reaches the style through
  // AvatarTypeEnum.
  TFeskAvatarStyle AvatarType() const { return FAvatarType; }
  void SetAvatarType(TFeskAvatarStyle Value);
  TAvatarTypeEnum* GetAvatarTypeEnum();
  void SetAvatarTypeEnum(const TAvatarTypeEnum* Value);
  TFeskAvatarShapeStyle AvatarShapeStyle() const { return FAvatarShapeStyle; }
  void SetAvatarShapeStyle(TFeskAvatarShapeStyle Value);
  TFeskAvatarColorStyle IconColorStyle() const { return FColorStyle; }
  void SetIconColorStyle(TFeskAvatarColorStyle Value);
  TAlphaColor AvatarBorderColor() const { return FAvatarBackgroundColor; }
  void SetAvatarBorderColor(TAlphaColor Value);
  TAlphaColor AvatarColor() const { return FAvatarColor; }
  void SetAvatarColor(TAlphaColor Value);
  // The range belongs to the shape child, and FShape starts out null, so this getter may be called
  // only once that child exists.
  TRange* Thickness() const { return FShape->Thickness(); }
  void SetThickness(const TRange* Value);
  TBasicShape* BackgroundShape() const { return FShape; }
  TBasicIcon* GlyphIcon() const { return FIcon; }

  void SetColor(TAlphaColor Value) override;
  void SetBorderColor(TAlphaColor Value) override;
  void SetBorderVisible(bool Value) override;
  void DoSetIsShowInParent(bool Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void Resize() override;

 private:
  void LoadAvatarGlyph();
  void ApplyIconColorStyle();
  void UpdateAvatarColorProps();
  void ApplyShapeStyle();
  void LayoutAvatar();
  void LayoutCircleIcon();
  float BorderAllowance() const;

  TBasicShape* FShape = nullptr;  // child items, owned by the component
  TBasicIcon* FIcon = nullptr;
  bool FLoadingProperty = false;
  TFeskAvatarColorStyle FColorStyle = TFeskAvatarColorStyle::asNormal;
  TAlphaColor FAvatarColor = 0xFFFFFFFFu;
  TFeskAvatarStyle FAvatarType = TFeskAvatarStyle::Contact;
  // Owned here and empty until it is assigned. It carries the same kind of value as FAvatarType,
  // so a change to one has to reach the other.
  std::unique_ptr<TAvatarTypeEnum> FAvatarTypeEnum;
  TFeskAvatarShapeStyle FAvatarShapeStyle = TFeskAvatarShapeStyle::asRect;
  // Holds the value that AvatarBorderColor() returns, in spite of the field's name. It starts as
  // an opaque mid grey.
  TAlphaColor FAvatarBackgroundColor = 0xFF999999u;
};

}  // namespace tavlo
