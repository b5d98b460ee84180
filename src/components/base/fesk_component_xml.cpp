// The "control" element of the component base.

#include <algorithm>
#include <cmath>

#include "components/base/com_xml_reader.h"
#include "components/base/fesk_component.h"
#include "core/component_state.h"
#include "core/stored_values.h"
#include "document/page_document.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"

namespace tavlo {

namespace {

// A missing attribute reads as an empty string, which pugixml returns for a null handle.
QString Attr(const pugi::xml_node& node, const char* name) {
  return QString::fromUtf8(node.attribute(name).value());
}

// An attribute that already exists is overwritten in place, so setting the same name twice leaves
// one attribute.
void SetAttr(pugi::xml_node node, const char* name, const QString& value) {
  pugi::xml_attribute attr = node.attribute(name);
  if (!attr) attr = node.append_attribute(name);
  attr.set_value(value.toUtf8().constData());
}

bool IsTextProp(const QString& propName) {
  return propName == QLatin1String("Text") || propName == QLatin1String("MultilineText");
}

// Written when a link has somewhere to go, whatever its area: a link whose
// area became empty keeps its target in the file.
bool HasLinkToKeep(const TFeskLinks& links) {
  for (int i = 0; i < links.Count(); ++i) {
    const __TFeskLink* link = links.Items(i);
    if (!link->TargetPageID().isEmpty()) return true;
    // An include-page link that is applied counts even when it has no target page.
    if (link->LinkType == TFeskLinkType::ltIncludePage && link->IsApplyIncludePage) return true;
  }
  return false;
}

// Written when an entry has an event, whatever its area.
bool HasEntryToKeep(const TInteractiveEntries& entries) {
  for (int i = 0; i < entries.GetCount(); ++i) {
    if (entries.Items(i)->Data()->Events().Count() > 0) return true;
  }
  return false;
}

// A scroll position read into its range: past it, the number would not
// survive the trip through float and back.
float ReadProgress(qint64 AStored, const TLazyRange& ARange) {
  return ARange.Clamped(static_cast<float>(AStored));
}

// Drawing suspended for the lifetime of the guard.
class TDrawingSuspension {
 public:
  explicit TDrawingSuspension(TFeskComponent& com) : FCom(com) { FCom.SuspendDrawing(); }
  // Being a destructor, this also resumes drawing when the guarded code raises.
  ~TDrawingSuspension() { FCom.ResumeDrawing(); }
  TDrawingSuspension(const TDrawingSuspension&) = delete;
  TDrawingSuspension& operator=(const TDrawingSuspension&) = delete;

 private:
  TFeskComponent& FCom;
};

}  // namespace

void TFeskComponent::ComPropertyToXML(pugi::xml_node ComNode) { PropertyToXML(ComNode); }

void TFeskComponent::ComXMLToProperty(pugi::xml_node ComNode) { XMLToProperty(ComNode); }

// The node is rebuilt from the current fields on each call. A pugi::xml_node is a handle, so the
// caller shares the tree with FXmlNode, and the next call rewrites what it holds.
pugi::xml_node TFeskComponent::GetXmlNode() {
  PropertyToXML(FXmlNode);
  return FXmlNode;
}

void TFeskComponent::SetXmlNode(const pugi::xml_node& Value) {
  // Checked before anything is copied, so a node of another type leaves FXmlNode as it was.
  if (Attr(Value, "controlTypeID") != FTypeID) {
    RaiseErrorText(QStringLiteral("Type different, cannot set this value to component xml data."));
  }
  CopyXMLNode(FXmlNode, Value, KeepsStoredChildren() ? nullptr : "groupChildrenDescriptors");
  // The copy may come from another component and carry its ID. Putting this component's own ID
  // back before the read keeps its identity, and XMLToProperty then works on a node that already
  // belongs to it.
  SetAttr(FXmlNode, "controlID", FID);
  SetAttr(FXmlNode, "controlTypeID", FTypeID);
  TDrawingSuspension suspension(*this);
  XMLToProperty(FXmlNode);
}

bool TFeskComponent::ReadXmlBoolean(const QString& APropName) { return FXmlReader->ReadXmlBoolean(APropName); }
void TFeskComponent::WriteXmlBoolean(const QString& APropName, bool AValue) {
  FXmlReader->WriteXmlBoolean(APropName, AValue);
}
float TFeskComponent::ReadXmlFloat(const QString& APropName) { return FXmlReader->ReadXmlFloat(APropName); }
void TFeskComponent::WriteXmlFloat(const QString& APropName, float AValue) {
  FXmlReader->WriteXmlFloat(APropName, AValue);
}
qint64 TFeskComponent::ReadXmlInteger(const QString& APropName) { return FXmlReader->ReadXmlInteger(APropName); }

float TFeskComponent::ReadXmlRangeInteger(const QString& APropName) {
  return HeldStoredNumber(static_cast<double>(ReadXmlInteger(APropName)), 0);
}
void TFeskComponent::WriteXmlInteger(const QString& APropName, qint64 AValue) {
  FXmlReader->WriteXmlInteger(APropName, AValue);
}
QString TFeskComponent::ReadXmlString(const QString& APropName) { return FXmlReader->ReadXmlString(APropName); }
void TFeskComponent::WriteXmlString(const QString& APropName, const QString& AValue) {
  FXmlReader->WriteXmlString(APropName, AValue);
}

// Position, size, order and repeat ID are set directly as attributes of the node, and the
// remaining simple values go through FXmlReader. XMLToProperty reads the same names back, so a
// name changed here must be changed there too, or the value is lost on loading.
void TFeskComponent::PropertyToXML(pugi::xml_node ComNode) {
  ClearXMLNode(ComNode);
  SetAttr(ComNode, "controlID", FID);
  SetAttr(ComNode, "controlTypeID", FTypeID);
  // Position and size are stored as whole numbers, so a fractional part does not survive saving
  // and loading.
  SetAttr(ComNode, "x", IntToStored(RoundHalfEvenInt(GetX())));
  SetAttr(ComNode, "y", IntToStored(RoundHalfEvenInt(GetY())));
  SetAttr(ComNode, "w", IntToStored(RoundHalfEvenInt(Width())));
  SetAttr(ComNode, "h", IntToStored(RoundHalfEvenInt(Height())));
  SetAttr(ComNode, "zOrder", IntToStored(FZOrder));
  // Left out when empty, which reads back the same, because Attr turns a missing attribute into an
  // empty string.
  if (!FRepeatID.isEmpty()) SetAttr(ComNode, "repeatID", FRepeatID);
  // The WriteXml calls below write through this reader, so it must point at ComNode before the
  // first of them.
  FXmlReader->SetComXmlNode(ComNode);

  if (FStates->Count() > 0) WriteStates(ComNode);
  WriteXmlBoolean(QStringLiteral("isShow"), FIsShow);
  // A caption equal to the display name is not written. XMLToProperty fills an empty caption with
  // GetDisplayName(), so such a component takes whatever the display name is when it is loaded.
  if (FCaption != GetDisplayName()) WriteXmlString(QStringLiteral("caption"), TextToStored(FCaption));
  WriteXmlBoolean(QStringLiteral("locked"), FIsLocked);
  WriteXmlBoolean(QStringLiteral("sizeLocked"), FSizeLocked);
  WriteXmlString(QStringLiteral("color"), ColorToStored(FColor));
  WriteXmlString(QStringLiteral("borderColor"), ColorToStored(FBorderColor));
  WriteXmlBoolean(QStringLiteral("borderVisible"), FBorderVisible);
  WriteXmlBoolean(QStringLiteral("isAutoSize"), FIsAutoSize);
  WriteXmlString(QStringLiteral("status"), EnumToStored(FStatus));
  WriteXmlFloat(QStringLiteral("opacity"), FAlpha->Value);
  WriteXmlBoolean(QStringLiteral("isCommentCom"), FIsCommentCom);
  WriteXmlBoolean(QStringLiteral("canMove"), FCanMove);
  WriteXmlString(QStringLiteral("alias"), TextToStored(FAlias));
  WriteXmlFloat(QStringLiteral("rotation"), FRotation.Value());
  WriteXmlString(QStringLiteral("externalURL"), TextToStored(FExternalURL));
  WriteXmlString(QStringLiteral("remarkText"), TextToStored(FRemarkText));
  WriteXmlBoolean(QStringLiteral("verticalScrollbarShow"), FIsShowVerticalbar);
  // The fraction is cut toward zero, not rounded: 12.7 is stored as 12.
  WriteXmlInteger(QStringLiteral("verticalScrollbarProgress"), static_cast<qint64>(std::trunc(FVerticalProgress.Value())));
  WriteXmlBoolean(QStringLiteral("horizontalScrollbarShow"), FIsShowHorizontalBar);
  WriteXmlInteger(QStringLiteral("horizontalScrollbarProgress"),
                  static_cast<qint64>(std::trunc(FHorizontalProgress.Value())));
  WriteXmlBoolean(QStringLiteral("UseShadowEffect"), FIsUseShadowEffect);
  WriteXmlString(QStringLiteral("ShadowColor"), ColorToStored(FShadowColor));
  WriteXmlFloat(QStringLiteral("ShadowOffset"), FShadowOffset.Value());
  WriteXmlFloat(QStringLiteral("ShadowAngle"), FShadowAngle.Value());
  WriteXmlFloat(QStringLiteral("ShadowBlur"), FShadowBlur.Value());

  if (HasLinkToKeep(*FLinks)) {
    pugi::xml_node links = ComNode.child("links");
    if (!links) links = ComNode.append_child("links");
    FLinks->ExportToXML(links);
  }
  // Without an entry worth keeping, no "interactiveData" element is added, and XMLToProperty then
  // skips the import.
  if (HasEntryToKeep(*FInteractiveEntries)) {
    pugi::xml_node data = ComNode.child("interactiveData");
    if (data) {
      ClearXMLNode(data);
    } else {
      data = ComNode.append_child("interactiveData");
    }
    FInteractiveEntries->ExportXml(data, FID);
  }
}

// Each state becomes one "state" element. The value is saved as text together with its variant
// type number, because ReadStates needs that number to turn the text back into the same kind of
// value.
void TFeskComponent::WriteStates(pugi::xml_node ComNode) {
  pugi::xml_node states = ComNode.child("states");
  if (states) {
    ClearXMLNode(states);
  } else {
    states = ComNode.append_child("states");
  }
  for (int i = 0; i < FStates->Count(); ++i) {
    const TFeskComState* state = FStates->Items(i);
    pugi::xml_node node = states.append_child("state");
    QString value = VariantToStored(state->Value());
    // ReadStates decodes under the same IsTextProp test. A property name added to that test
    // changes both directions at once, but values already saved unencoded would then be decoded
    // too.
    if (IsTextProp(state->PropName())) value = URLEncodeText(value);
    SetAttr(node, "propName", state->PropName());
    SetAttr(node, "stateType", state->StateType());
    SetAttr(node, "isChecked", BoolToStored(state->IsChecked()));
    SetAttr(node, "value", value);
    SetAttr(node, "varType", IntToStored(VariantVarType(state->Value())));
  }
}

// The stored geometry is read into locals first and applied at the very end, after the setters for
// auto size, rotation, states and shadow have run. Most other values are applied as they are read,
// some through setters and some straight into the fields.
void TFeskComponent::XMLToProperty(pugi::xml_node ComNode) {
  // Held to the page's limit, so that every value is written back as read.
  const int storedX = ClampPageCoordinate(GetAttrInt64(ComNode, QStringLiteral("x"), 0));
  const int storedY = ClampPageCoordinate(GetAttrInt64(ComNode, QStringLiteral("y"), 0));
  int storedW = ClampPageCoordinate(GetAttrInt64(ComNode, QStringLiteral("w"), 0));
  int storedH = ClampPageCoordinate(GetAttrInt64(ComNode, QStringLiteral("h"), 0));
  FRepeatID = Attr(ComNode, "repeatID");
  FZOrder = StoredToInt(Attr(ComNode, "zOrder"), 0);

  // The ReadXml calls below take their values from this node, so this line must stay ahead of
  // them.
  FXmlReader->SetComXmlNode(ComNode);
  FIsLocked = ReadXmlBoolean(QStringLiteral("locked"));
  FCaption = StoredToText(ReadXmlString(QStringLiteral("caption")));
  if (FCaption.isEmpty()) FCaption = GetDisplayName();
  FIsShow = ReadXmlBoolean(QStringLiteral("isShow"));
  {
    const auto* parent =
        FParentGroup != nullptr ? qobject_cast<TFeskComponent*>(parentObject()) : nullptr;
    // Effective visibility needs both the component's own flag and a parent that is itself shown.
    // With "isShow" true under a hidden parent, false is passed on while FIsShow stays true, so
    // the component's own setting is not lost. Without a parent group the own flag decides alone.
    DoSetIsShowInParent(FIsShow && (parent == nullptr || parent->IsShowInParent()));
  }
  SetSizeLocked(ReadXmlBoolean(QStringLiteral("sizeLocked")));
  SetHitTest(true);

  SetColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("color"))));
  SetBorderColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("borderColor"))));
  SetBorderVisible(ReadXmlBoolean(QStringLiteral("borderVisible")));
  SetIsAutoSize(ReadXmlBoolean(QStringLiteral("isAutoSize")));
  FStatus = StoredToEnum<TFeskComStatus2>(ReadXmlString(QStringLiteral("status")));
  // An opacity past 0..1 (or no number at all) would not read back as written.
  const float opacity = ReadXmlFloat(QStringLiteral("opacity"));
  // NaN is tested separately because std::clamp compares with < and would pass it through. A
  // stored 1.7 becomes 1, -0.2 becomes 0, and NaN becomes 1, fully opaque.
  FAlpha->CopyFromNewDatas(std::isnan(opacity) ? 1.0f : std::clamp(opacity, 0.0f, 1.0f), 0, 1, 0.1f);
  SetAlpha(FAlpha.get());
  FRotation.Assign(ReadXmlFloat(QStringLiteral("rotation")), -360, 360, 1);
  // The item is turned by the value FRotation holds after the assignment, not by the raw number
  // from the file, so the two agree.
  setRotation(FRotation.Value());

  // A state value that does not convert raises out of this call. The values above are then already
  // applied, while those below, size and position included, are not yet.
  ReadStates(ComNode);

  FIsCommentCom = ReadXmlBoolean(QStringLiteral("isCommentCom"));
  FCanMove = ReadXmlBoolean(QStringLiteral("canMove"));
  FAlias = StoredToText(ReadXmlString(QStringLiteral("alias")));
  SetExternalURL(StoredToText(ReadXmlString(QStringLiteral("externalURL"))));
  FRemarkText = StoredToText(ReadXmlString(QStringLiteral("remarkText")));
  FIsShowVerticalbar = ReadXmlBoolean(QStringLiteral("verticalScrollbarShow"));
  FVerticalProgress.SetValue(ReadProgress(ReadXmlInteger(QStringLiteral("verticalScrollbarProgress")), FVerticalProgress));
  FIsShowHorizontalBar = ReadXmlBoolean(QStringLiteral("horizontalScrollbarShow"));
  FHorizontalProgress.SetValue(
      ReadProgress(ReadXmlInteger(QStringLiteral("horizontalScrollbarProgress")), FHorizontalProgress));
  SetShadowColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("ShadowColor"))));
  // Each shadow number is clamped to its own field's range before it is set. All of them are
  // loaded before the effect is switched on and ApplyShadow runs, so the shadow is built from the
  // new values.
  FShadowOffset.SetValue(FShadowOffset.Clamped(ReadXmlFloat(QStringLiteral("ShadowOffset"))));
  FShadowAngle.SetValue(FShadowAngle.Clamped(ReadXmlFloat(QStringLiteral("ShadowAngle"))));
  FShadowBlur.SetValue(FShadowBlur.Clamped(ReadXmlFloat(QStringLiteral("ShadowBlur"))));
  SetUseShadowEffect(ReadXmlBoolean(QStringLiteral("UseShadowEffect")));
  ApplyShadow();

  if (const pugi::xml_node links = ComNode.child("links")) {
    FLinks->ImportFromXML(links);
    // Off mobile platforms the animation kind just imported is replaced by none, so this has to
    // follow ImportFromXML.
    if (!IsMobilePlatform()) FLinks->SetAnimate(TFeskLinkAnimateType::AmNone);
  }
  if (const pugi::xml_node data = ComNode.child("interactiveData")) {
    FInteractiveEntries->ImportXml(data, FID);
  }

  // In width or height, -1 means the measured size: a stored w of -1 with FMeasuredW at 80 gives a
  // width of 80. For x and y, -1 is an ordinary coordinate. A missing attribute reads as 0 and
  // does not select the measured size.
  if (storedW == -1) storedW = FMeasuredW;
  if (storedH == -1) storedH = FMeasuredH;
  SetWidth(static_cast<float>(storedW));
  SetHeight(static_cast<float>(storedH));
  SetX(static_cast<float>(storedX));
  SetY(static_cast<float>(storedY));
  UpdateRemarkFlag();
  Repaint();
}

void TFeskComponent::ReadStates(const pugi::xml_node& ComNode) {
  // A missing "states" element yields a null node whose child range is empty, so the loop simply
  // does not run.
  for (const pugi::xml_node node : ComNode.child("states").children("state")) {
    const QString propName = Attr(node, "propName");
    TFeskComState state(propName, Attr(node, "stateType"));
    state.SetIsChecked(StoredToBool(Attr(node, "isChecked"), false));
    QString text = Attr(node, "value");
    // Decoding must come before the conversion below, which expects the plain text.
    if (IsTextProp(propName)) text = URLDecodeText(text);
    // A value that does not convert raises; the states read so far stay.
    QVariant value = StoredToVariant(text, StoredToInt(Attr(node, "varType"), 0));
    // An "Alpha100" state that comes back as a string is not used as text; it takes the number the
    // component currently has for that property. The property name and type number in the file do
    // not change until the next save.
    if (propName == QLatin1String("Alpha100") && value.metaType().id() == QMetaType::QString) {
      value = QVariant(GetAlpha100()->Value);
    }
    state.SetValue(value);
    FStates->Add(state);
  }
}

}  // namespace tavlo
