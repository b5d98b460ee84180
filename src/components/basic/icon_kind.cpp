/*
 * Draws an icon that is either a bitmap or a font glyph, loads and stores it, and registers the
 * icon component types with the factory. The bitmap data and the glyph data exclude each other:
 * giving the icon one clears the other, and the glyph data decides which drawing path runs.
 * Setters only record the change, drop the prepared bitmap and ask for a repaint. The work happens
 * in doBeforePaint, which either updates a child image for a glyph or builds the coloured, flipped
 * and turned bitmap that DrawCom then draws.
 */
#include "components/basic/icon_kind.h"

#include <QPainter>

#include "components/base/fesk_factory.h"
#include "components/basic/avatar_kind.h"
#include "components/basic/icon_button_kinds.h"
#include "components/basic/legacy_icon_kinds.h"
#include "core/asset_data.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "document/page_upgrade_environment.h"
#include "foundation/enum_str_manager.h"

namespace tavlo {

namespace {

// Glyph fonts of earlier versions that no library carries any more: their
// icons load empty.
bool IsRetiredIconFont(const QString& AName) {
  return AName == QLatin1String("oviconfontC") || AName == QLatin1String("oviconfontD");
}

// A missing element and an empty one both read as an empty string, because pugixml's null nodes
// return empty text.
QString IconChildText(pugi::xml_node ANode, const char* AName) {
  return QString::fromUtf8(ANode.child(AName).child_value());
}

// Reuses an existing child, so saving twice into the same node replaces the text instead of adding
// a second element.
void SetIconChildText(pugi::xml_node ANode, const char* AName, const QString& AValue) {
  pugi::xml_node child = ANode.child(AName);
  if (!child) child = ANode.append_child(AName);
  child.text().set(AValue.toUtf8().constData());
}

}  // namespace

// The ID string need not resemble the class name: "Webcam" stands for TFeskAvatar and "AvatarEx2"
// for TFeskAvatarEx.
void RegisterIconKinds(TFeskFactory& AFactory) {
  AFactory.RegisterKind<TFeskIcon>(QStringLiteral("Icon"));
  AFactory.RegisterKind<TFeskIconButtonCommon>(QStringLiteral("IconButtonCommon"));
  AFactory.RegisterKind<TFeskIconLabel2>(QStringLiteral("IconLabel2"));
  AFactory.RegisterKind<TFeskIconButton2>(QStringLiteral("IconButton2"));
  AFactory.RegisterKind<TFeskAlarmIcon2>(QStringLiteral("AlarmIcon2"));
  AFactory.RegisterKind<TFeskAvatarEx>(QStringLiteral("AvatarEx2"));
  AFactory.RegisterKind<TFeskIconButton>(QStringLiteral("IconButton"));
  AFactory.RegisterKind<TFeskIconLabel>(QStringLiteral("IconLabel"));
  AFactory.RegisterKind<TFeskAlarmIcon>(QStringLiteral("AlarmIcon"));
  AFactory.RegisterKind<TFeskAvatar>(QStringLiteral("Webcam"));
  // Their enumerations' texts in the property panel.
  EnumStrManager().RegisterEnumTypeFromTable<TFeskIconButtonStyle2>();
  EnumStrManager().RegisterEnumTypeFromTable<TFeskIconLabelDirection>();
  EnumStrManager().RegisterEnumTypeFromTable<TFeskIconButtonStyle>();
}

TStoredIconRef TStoredIconRef::Read(pugi::xml_node ComNode) {
  TStoredIconRef ref;
  const pugi::xml_node icon = ComNode.child("icon");
  if (!icon) return ref;
  ref.HasElement = true;
  ref.ID = IconChildText(icon, "ID");
  ref.FontName = IconChildText(icon, "iconFontName");
  bool ok = false;
  const int code = IconChildText(icon, "iconCode").trimmed().toInt(&ok);
  // toInt also yields 0 when it fails, so ok separates a stored 0 from unreadable text. "57345"
  // gives 57345, while an empty or hexadecimal text such as "0xE001" gives -1.
  ref.FontCode = ok ? code : -1;
  return ref;
}

pugi::xml_node WriteStoredIconElement(pugi::xml_node ComNode, const QString& AID) {
  pugi::xml_node icon = ComNode.child("icon");
  if (!icon) icon = ComNode.append_child("icon");
  SetIconChildText(icon, "ID", AID);
  return icon;
}

// Expects the node returned by WriteStoredIconElement; on a null node pugixml would silently write
// nothing.
void WriteStoredIconGlyph(pugi::xml_node AIconNode, const QString& AFontName, qint32 AFontCode) {
  SetIconChildText(AIconNode, "iconFontName", AFontName);
  SetIconChildText(AIconNode, "iconCode", IntToStored(AFontCode));
}

void OpenIconLibraryFor(TFeskComponent& ACom) {
  if (ACom.PageLayer() != nullptr && ACom.PageLayer()->GetWorkerEditor() != nullptr) {
    ACom.PageLayer()->GetWorkerEditor()->DispatchLibraryChange(TLibType::LtIcon);
  }
}

TFeskIcon::TFeskIcon(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                     int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FIconData(std::make_unique<TIconAssetData>()),
      FSvgData(std::make_unique<TSvgAssetData>()) {
  RegisterPublishedEnum<TRotationAngle>();
  FColor = 0xFF666666u;
  TControl::SetSize(QSizeF(GetDefaultIconSize(), GetDefaultIconSize()));
  SetMinSize(QSizeF(8, 8));
  SetIsProportionAlways(true);
  // IsExistFontIcon tests this data, so it has to be empty for a new icon to start without a
  // glyph.
  FSvgData->Clear();
}

TFeskIcon::~TFeskIcon() { MarkDestroying(); }

void TFeskIcon::DoConstruct() {
  TFeskComponent::DoConstruct();
  // The catalogue's colour is the skin's; the icon starts grey.
  FColor = 0xFF666666u;
}

// A null value removes only the bitmap and leaves a glyph in place, unlike SetSvgData, which drops
// the bitmap even for null.
void TFeskIcon::SetIconData(IIconAssetData* Value) {
  if (Value != nullptr) {
    FSvgData->Clear();
    FIconData->Assign(*Value);
  } else {
    FIconData->Clear();
  }
  RefreshIcon();
}

void TFeskIcon::SetSvgData(const ISvgAssetData* Value) {
  // PrepareGlyph reloads the glyph only while this action is pending; without it the child would
  // keep showing the previous one.
  FPropChangeActions.Include(TBasicIconPropChangeAction::paSetfontIcon);
  FIconData->Clear();
  if (Value != nullptr) {
    FSvgData->Assign(*Value);
  } else {
    FSvgData->Clear();
  }
  RefreshIcon();
}

QString TFeskIcon::IconDataText() const { return FIconData->ToValue().toString(); }

// Text that parses to nothing is passed on as null, so an empty value does not erase a glyph.
void TFeskIcon::SetIconDataText(const QString& Value) {
  TIconAssetData icon;
  icon.ParseValue(Value);
  SetIconData(icon.IsEmpty() ? nullptr : &icon);
}

QString TFeskIcon::SvgDataText() const { return FSvgData->ToValue().toString(); }

void TFeskIcon::SetSvgDataText(const QString& Value) {
  TSvgAssetData glyph;
  glyph.Clear();
  glyph.ParseValue(Value);
  SetSvgData(glyph.IsEmpty() ? nullptr : &glyph);
}

void TFeskIcon::SetColor(TAlphaColor Value) {
  // Forces full opacity: 0x80FF0000 is kept as 0xFFFF0000.
  FColor = Value | 0xFF000000u;
  FPropChangeActions.Include(TBasicIconPropChangeAction::paSetColor);
  RefreshIcon();
}

void TFeskIcon::SetFlipHorizontal(bool Value) {
  if (FFlipHorizontal == Value) return;
  FFlipHorizontal = Value;
  FPropChangeActions.Include(TBasicIconPropChangeAction::paSetFlipHorizontal);
  FDrawingBmp.reset();
  RefreshIcon();
}

void TFeskIcon::SetFlipVertical(bool Value) {
  if (FFlipVertical == Value) return;
  FFlipVertical = Value;
  FPropChangeActions.Include(TBasicIconPropChangeAction::paSetFlipVertical);
  FDrawingBmp.reset();
  RefreshIcon();
}

void TFeskIcon::SetRotationAngle(TRotationAngle Value) {
  if (FRotationAngle == Value) return;
  FRotationAngle = Value;
  FPropChangeActions.Include(TBasicIconPropChangeAction::paSetRotation);
  FDrawingBmp.reset();
  RefreshIcon();
  NotifyPanelOfPublishedProperty("RotationAngle");
}

// The switch between the two drawing paths, used by painting, saving and the visibility of the
// child image.
bool TFeskIcon::IsExistFontIcon() const { return !FSvgData->IsEmpty(); }

void TFeskIcon::RefreshIcon() {
  // Rotation is applied only when the bitmap is prepared; a glyph receives just its flips, so the
  // property is hidden for it.
  SetPropVisible(QStringLiteral("RotationAngle"), !IsExistFontIcon(), true);
  // Every change may alter the prepared picture.
  FDrawingBmp.reset();
  // Hides a leftover glyph at once. Showing the child again is left to PrepareGlyph and
  // DoSetIsShowInParent.
  if (!IsExistFontIcon() && FSvgImage != nullptr) FSvgImage->SetVisible(false);
  Repaint();
}

void TFeskIcon::CreateSvgImage() {
  if (FSvgImage != nullptr) return;
  FSvgImage = new TBasicSvgImage(this);
  FSvgImage->SetPosition(QPointF(0, 0));
  FSvgImage->SetSize(Size());
  FSvgImage->SetHitTest(false);
  FSvgImage->SetVisible(false);
}

void TFeskIcon::Paint(QPainter* painter) {
  if (!FIconData->IsEmpty() || IsExistFontIcon()) FCanDrawModelSkin = false;
  TFeskComponent::Paint(painter);
}

// Only the glyph child needs the new size; the prepared bitmap stays valid because DrawCom fits it
// into LocalRect.
void TFeskIcon::Resize() {
  TFeskComponent::Resize();
  if (FSvgImage != nullptr) FSvgImage->SetSize(Size());
}

void TFeskIcon::DoSetIsShowInParent(bool Value) {
  TFeskComponent::DoSetIsShowInParent(Value);
  if (FSvgImage != nullptr) FSvgImage->SetVisible(Value && IsExistFontIcon());
}

void TFeskIcon::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  SetPropVisible(QStringLiteral("RotationAngle"), !IsExistFontIcon(), false);
  SetPropEnabled(QStringLiteral("SizeLocked"), false);
}

void TFeskIcon::InitInteractiveCmdsSupported() {
  InteractiveCmdsSupported()->InitVisibilityCmd();
  InteractiveCmdsSupported()->InitMoveCmd();
  InteractiveCmdsSupported()->InitScaleCmd();
  InteractiveCmdsSupported()->InitSetColorCmd(GetColor());
}

void TFeskIcon::DoDoubleClickAfterSelected(float AX, float AY) {
  TFeskComponent::DoDoubleClickAfterSelected(AX, AY);
  OpenIconLibraryFor(*this);
}

bool TFeskIcon::DoExecuteReturnKey() {
  DoDoubleClickAfterSelected(0, 0);
  return false;
}

void TFeskIcon::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("rotationAngle"), EnumToStored(FRotationAngle));
  pugi::xml_node icon = WriteStoredIconElement(ComNode, FIconData->GetID());
  if (!FIconData->IsEmpty()) WriteXmlString(QStringLiteral("URL"), FIconData->GetURL());
  WriteStoredIconGlyph(icon, FSvgData->GetFontName(), FSvgData->GetFontCode());
  // Both kinds share the one "URL" entry, which is unambiguous because at most one of them holds
  // data.
  if (IsExistFontIcon()) WriteXmlString(QStringLiteral("URL"), FSvgData->GetURL());
  WriteXmlBoolean(QStringLiteral("flipHorizontal"), FFlipHorizontal);
  WriteXmlBoolean(QStringLiteral("flipVertical"), FFlipVertical);
}

void TFeskIcon::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  const TStoredIconRef ref = TStoredIconRef::Read(ComNode);
  // Returning here also leaves rotation and flips at their current values.
  if (!ref.HasElement || IsRetiredIconFont(ref.FontName)) return;
  const QString url = ReadXmlString(QStringLiteral("URL"));
  TSvgAssetData glyph;
  glyph.SetFontName(ref.FontName);
  glyph.SetFontCode(ref.FontCode);
  if (!glyph.IsEmpty()) glyph.SetURL(url);
  // The glyph must be set before the bitmap: SetSvgData clears the bitmap data, so the reverse
  // order would lose it. An element with both a glyph and an ID ends up as a bitmap icon.
  SetSvgData(glyph.IsEmpty() ? nullptr : &glyph);
  if (!ref.ID.isEmpty()) {
    TIconAssetData icon;
    icon.SetID(ref.ID);
    IPngIconSource* source = PageUpgradeEnvironment().IconSource;
    // Without a source, or when it does not find the ID, the icon keeps its ID and URL instead of
    // a bitmap.
    const QImage found = source != nullptr ? source->FindPngIcon(ref.ID) : QImage();
    if (found.isNull()) {
      icon.SetURL(url);
    } else {
      icon.SetBitmap(found);
    }
    SetIconData(&icon);
  }
  if (IsExistFontIcon()) CreateSvgImage();
  SetRotationAngle(StoredToEnum<TRotationAngle>(ReadXmlString(QStringLiteral("rotationAngle"))));
  SetFlipHorizontal(ReadXmlBoolean(QStringLiteral("flipHorizontal")));
  SetFlipVertical(ReadXmlBoolean(QStringLiteral("flipVertical")));
}

void TFeskIcon::PrepareGlyph() {
  CreateSvgImage();
  FSvgImage->SetSize(Size());
  // The child's opacity follows the component's through the scene.
  FSvgImage->SetColor(FColor);
  FSvgImage->SetFlips(FFlipHorizontal, FFlipVertical);
  if (FPropChangeActions.Contains(TBasicIconPropChangeAction::paSetfontIcon)) LoadGlyphInto(*FSvgImage, *FSvgData);
  // Clearing the actions after the glyph test stops the next paint from reloading. Repainting only
  // when something was pending keeps each paint from requesting another.
  if (!FPropChangeActions.Empty()) {
    FPropChangeActions = TPropChangeActions();
    FSvgImage->SetVisible(IsShowInParent());
    FSvgImage->Repaint();
  }
}

void TFeskIcon::doBeforePaint() {
  TFeskComponent::doBeforePaint();
  if (IsExistFontIcon()) {
    PrepareGlyph();
    return;
  }
  // The bitmap is built once and reused until a setter resets it. If none is found it stays null,
  // so the next paint searches again.
  if (FDrawingBmp != nullptr || FIconData->IsEmpty()) return;
  const QImage icon = FindIconBitmap(*FIconData);
  if (icon.isNull()) return;
  // The order matters: mirrored horizontally and then turned a quarter clockwise, the right edge
  // ends on top; turned first, it would end at the bottom.
  FDrawingBmp = std::make_unique<QImage>(PrepareIconPicture(icon, FColor, FFlipHorizontal, FFlipVertical,
                                                            FRotationAngle, TIconTransformOrder::MirrorThenTurn));
}

void TFeskIcon::DrawCom() {
  TFeskComponent::DrawCom();
  // A glyph is painted by its child image, so nothing is drawn here.
  if (IsExistFontIcon() || Canvas() == nullptr) return;
  // Reached both for an icon without data and for one whose bitmap was not found.
  if (FDrawingBmp == nullptr) {
    DrawIconPlaceholder(*Canvas(), LocalRect(), FColor, 1);
  } else if (FDrawingBmp->width() > 0) {
    Canvas()->DrawBitmap(*FDrawingBmp, QRectF(FDrawingBmp->rect()), LocalRect(), 1);
  }
}

}  // namespace tavlo
