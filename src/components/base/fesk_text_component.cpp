/*
 * Holds a component's text, font, colours, alignment and items, and fits its size to them. Setters
 * store a value, usually call a hook, and ask for a measure or a repaint. RequestMeasure measures
 * at once if it can; otherwise FIsNeedMeasureSize stays set until doBeforePaint or
 * doDrawingResumed succeeds. Font changes pass through FFontInfo, whose callbacks lead back to the
 * same request. SplitTextItems turns the text into items and lines up links and interactive
 * entries with them. XMLToProperty and PropertyToXML load and save this state, and loading relies
 * on the order of its steps.
 */
#include "components/base/fesk_text_component.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QScopeGuard>
#include <algorithm>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/font_info.h"
#include "components/base/text_routines.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "document/container_limits.h"
#include "document/page_document.h"
#include "foundation/rounding.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// The text whose height gives one line of the current font.
const QString kLineSpacingSample = QStringLiteral("YLj");

// The style set in its stored form, "[fsBold,fsItalic]"; the member names come
// from the published-property registry, which the styles mirror fills.
QString FontStylesToStored(const TFontStyles& styles) {
  // If the enum is not registered, the names are empty and the result is "[]".
  const TPublishedEnumInfo* info = FindPublishedEnum(QMetaType::fromType<TFontStyles>());
  const QString names = info != nullptr ? PublishedEnumText(*info, QVariant::fromValue(styles)) : QString();
  return QLatin1Char('[') + names + QLatin1Char(']');
}

// An unreadable set reads as no style.
TFontStyles StoredToFontStyles(const QString& text) {
  // Without a registered enum every stored set reads as empty, which is why DoConstruct registers
  // the member names before any text is loaded.
  const TPublishedEnumInfo* info = FindPublishedEnum(QMetaType::fromType<TFontStyles>());
  if (info == nullptr) return {};
  const std::optional<QVariant> value = PublishedEnumValue(*info, QVariant(text.trimmed()));
  return value ? value->value<TFontStyles>() : TFontStyles();
}

}  // namespace

TFeskTextComponent::TFeskTextComponent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // These exist before the base's construction steps run, which reach them
  // through LoadModelDefaults.
  FLineSpacingValue = 0;
  FFontInfo = std::make_unique<TFeskFontInfo>();
  // The callbacks hold a bare pointer to this object, so the destructor has to clear them before
  // the parts go.
  FFontInfo->SetOnFamilyChange([this](TFeskFontInfo*) { FontFamilyChanged(); });
  FFontInfo->SetOnFontStyleChange([this](TFeskFontInfo*) { FontStyleChanged(); });
  FFontInfo->SetOnWeightChange([this](TFeskFontInfo*) { FontWeightChanged(); });
  FIsInputingWhenPreview = false;
}

TFeskTextComponent::~TFeskTextComponent() {
  MarkDestroying();
  // Nothing is announced while the parts go.
  FFontInfo->SetOnFamilyChange(nullptr);
  FFontInfo->SetOnFontStyleChange(nullptr);
  FFontInfo->SetOnWeightChange(nullptr);
}

void TFeskTextComponent::DoConstruct() {
  TFeskComponent::DoConstruct();
  // With a count of 0, the SetMultilineText call below takes an empty FText as not set yet and
  // asks InitDefaultText for one. That call raises the count to 1, and from then on an empty value
  // clears the text.
  FCountOfSetText = 0;
  FUseDefaultTextSize = true;
  FUseDefaultFamily = true;
  FTextWordWrap = true;

  TFeskPageDocument* document = PageLayer() != nullptr ? PageLayer()->GetPageDocument() : nullptr;
  FTextSize = GetDefaultTextSize();
  // A document size of 0 means that none is set, and the default stays. An empty document family
  // falls back in the same way to the one of the model manager.
  if (document != nullptr && document->GetFontSize() != 0) FTextSize = document->GetFontSize();
  QString family = document != nullptr ? document->GetFontFamily() : QString();
  if (family.isEmpty()) family = ComModelManager().GetFontFamily();

  FTextItemsList.clear();
  SetMultilineText(FText);

  // The style and alignment toggles of the property panel are made when it
  // first asks for them: each read fills them from the text's own values. Their
  // types register the member names texts are read by when first made, so one
  // of each is made once, before any text is read.
  static const bool togglesRegistered = [] {
    const TFontStylesEnum styles;
    const TTextHAlignEnum hAlign;
    const TTextVAlignEnum vAlign;
    return true;
  }();
  (void)togglesRegistered;
  FSelectedColor = ComModelManager().GetDefaultSelectedColor();

  // Set again although SetMultilineText may already have measured, because the default family is
  // only applied below.
  FIsNeedMeasureSize = true;
  FCanInputTextWhenPreview = false;
  FInputRect = QRectF(0, 0, 0, 0);
  FFontInfo->SetDefaultFontFamily(family);
}

void TFeskTextComponent::LoadModelDefaults() {
  TFeskComponent::LoadModelDefaults();
  if (Model() == nullptr) return;
  // The alpha is a fraction and becomes the top byte: 0.5 * 255 is 127.5, rounded to 128 or 0x80,
  // so a text colour of 0x336699 gives 0x80336699. The mask on the colour drops any alpha it
  // brings along.
  const auto alpha = static_cast<TAlphaColor>(RoundHalfEvenInt(Model()->GetTextAlpha() * 255) & 0xFF);
  FTextColor = (alpha << 24) | (static_cast<TAlphaColor>(Model()->GetTextColor()) & 0x00FFFFFFu);
  FIsParseText = Model()->GetIsParseText();
  FText = Model()->GetDisplayName();
}

QString TFeskTextComponent::GetModelDisplayName() {
  return Model() != nullptr ? Model()->GetDisplayName() : QString();
}

void TFeskTextComponent::InitDefaultText() { FText = TypeID(); }

bool TFeskTextComponent::PublishesProperty(const char* APropName) const {
  // metaObject() is virtual, so this asks the actual class. A derived kind turns on line spacing,
  // automatic size handling or multi-line input here by publishing the matching property.
  return HasPublishedProperty(*metaObject(), APropName);
}

// Text.

void TFeskTextComponent::SetMultilineText(const QString& Value) {
  if (!Value.isEmpty()) {
    FText = Value;
  } else if (FCountOfSetText == 0) {
    InitDefaultText();
  } else {
    ClearText();
  }
  // The hook gets the value as passed in: after an empty one it sees an empty string even if FText
  // now holds a default text.
  doTextChanged(Value);
  RequestMeasure(true);
  NotifyPanelOfPublishedProperty("SelectedIndex");
  if (FCountOfSetText == 0) FCountOfSetText = 1;
}

void TFeskTextComponent::SetTextColor(TAlphaColor Value) {
  FTextColor = Value;
  doTextColorChanged(Value);
  Repaint();
}

void TFeskTextComponent::SetTextSize(int Value) {
  FTextSize = Value;
  doTextSizeChanged(Value);
  RequestMeasure(true);
}

void TFeskTextComponent::SetTextHAlign(THoriAlign Value) {
  // An unchanged alignment returns early and costs neither a hook call nor a measure.
  if (FTextHAlign == Value) return;
  FTextHAlign = Value;
  // The panel's object exists only after the panel has asked for it; once it does, it is kept
  // equal to the field.
  if (FTextHAlignEnum) FTextHAlignEnum->TextHAlign = Value;
  doTextHAlignChanged(Value);
  RequestMeasure(true);
}

void TFeskTextComponent::SetTextVAlign(TVertAlign Value) {
  if (FTextVAlign == Value) return;
  FTextVAlign = Value;
  if (FTextVAlignEnum) FTextVAlignEnum->TextVAlign = Value;
  doTextVAlignChanged(Value);
  RequestMeasure(true);
}

TTextHAlignEnum* TFeskTextComponent::GetTextHAlignEnum() {
  if (!FTextHAlignEnum) FTextHAlignEnum = std::make_unique<TTextHAlignEnum>();
  // Refilled on every read through the virtual-style getter, so the panel does not see a stale
  // value. The pointer returned stays owned by this component.
  FTextHAlignEnum->TextHAlign = GetTextHAlign();
  return FTextHAlignEnum.get();
}

TTextVAlignEnum* TFeskTextComponent::GetTextVAlignEnum() {
  if (!FTextVAlignEnum) FTextVAlignEnum = std::make_unique<TTextVAlignEnum>();
  FTextVAlignEnum->TextVAlign = GetTextVAlign();
  return FTextVAlignEnum.get();
}

void TFeskTextComponent::SetTextHAlignEnum(const TTextHAlignEnum* Value) {
  if (Value != nullptr) SetTextHAlign(Value->TextHAlign);
}

void TFeskTextComponent::SetTextVAlignEnum(const TTextVAlignEnum* Value) {
  if (Value != nullptr) SetTextVAlign(Value->TextVAlign);
}

void TFeskTextComponent::SetTextWordWrap(bool Value) {
  FTextWordWrap = Value;
  doTextWordWrapChanged(Value);
}

void TFeskTextComponent::SetTextPadding(int Value) {
  FTextPadding = Value;
  Repaint();
}

void TFeskTextComponent::SetLineSpacingMultiple(const TRange* Value) {
  // The comparison comes before the copy, so passing the current value again triggers no measure.
  if (Value == nullptr || Value->Value == FLineSpacingMultiple.Value()) return;
  FLineSpacingMultiple->CopyFrom(Value);
  doLineSpacingChanged();
  RequestMeasure(true);
  Repaint();
}

void TFeskTextComponent::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  const int count = static_cast<int>(FTextItemsList.size());
  // Only the upper end is limited: with 3 items an index of 5 becomes 2, with no items 0 becomes
  // -1, and a negative index is kept as it is.
  if (FSelectedIndex >= count) FSelectedIndex = count - 1;
  doSelectedIndexChanged(FSelectedIndex);
}

void TFeskTextComponent::SetSelectedColor(TAlphaColor Value) {
  if (FSelectedColor == Value) return;
  FSelectedColor = Value;
  doSelectedColorChanged(Value);
  Repaint();
}

// Font.

QString TFeskTextComponent::GetTextFontFamily() const { return FFontInfo->GetFamily(); }

void TFeskTextComponent::SetTextFontFamily(const QString& Value) { FFontInfo->SetFamily(Value); }

TFontStyles TFeskTextComponent::GetTextFontStyles() const { return FFontInfo->GetFontStyle(); }

void TFeskTextComponent::SetTextFontStyles(const TFontStyles& Value) {
  // The panel's object is updated before FFontInfo, since the change callback may tell the panel
  // to look again.
  if (FTextFontStylesEnum) FTextFontStylesEnum->FontStyles = Value;
  FFontInfo->SetFontStyle(Value);
}

TFontStylesEnum* TFeskTextComponent::GetStylesEnum() {
  if (!FTextFontStylesEnum) FTextFontStylesEnum = std::make_unique<TFontStylesEnum>();
  FTextFontStylesEnum->FontStyles = FFontInfo->GetFontStyle();
  return FTextFontStylesEnum.get();
}

void TFeskTextComponent::SetStylesEnum(TFontStylesEnum* Value) {
  if (Value == nullptr) return;
  const TFontStyles styles = Value->FontStyles;
  // The change comes from the panel's own object, so FontStyleChanged must not notify the panel
  // about it. The guard clears the flag on every way out, an exception included.
  FIsPropFontStylesChange = true;
  const auto reset = qScopeGuard([this] { FIsPropFontStylesChange = false; });
  SetTextFontStyles(styles);
}

QString TFeskTextComponent::GetFontWeightStyle() { return FFontInfo->GetWeightStyle(); }

void TFeskTextComponent::SetFontWeightStyle(const QString& Value) { FFontInfo->SetWeightStyle(Value); }

int TFeskTextComponent::GetFontWeight() const { return FFontInfo->GetFontWeight(); }

QStringList TFeskTextComponent::GetFontWeightStyleList() const {
  return FFontInfo->GetFontWeightStyleList();
}

void TFeskTextComponent::FontFamilyChanged() {
  // Every family change that reaches this callback counts as a choice of family. Code that needs
  // the flag to be true must set it after setting the family, as XMLToProperty does.
  FUseDefaultFamily = false;
  RequestMeasure(true);
  Repaint();
}

void TFeskTextComponent::FontStyleChanged() {
  if (!FIsPropFontStylesChange) NotifyPanelOfPublishedProperty("StylesEnum");
  RequestMeasure(true);
  Repaint();
}

void TFeskTextComponent::FontWeightChanged() {
  if (IsCreateRuning()) return;
  NotifyPanelOfPublishedProperty("FontWeightStyle");
}

QFont TFeskTextComponent::GetTextFont() const { return MakeTextFont(*FFontInfo, FTextSize); }

void TFeskTextComponent::ApplyCanvasFont() {
  TCanvas* canvas = Canvas();
  // MeasureText also calls this outside painting, when there is no canvas to set up.
  if (canvas == nullptr) return;
  canvas->Font() = GetTextFont();
  canvas->Fill().Kind = TBrushKind::Solid;
  canvas->Fill().Color = FTextColor;
}

// Measuring.

void TFeskTextComponent::RequestMeasure(bool Flag) {
  // Stored before the checks, so each early return below leaves the request pending. Passing false
  // only cancels a pending measure.
  FIsNeedMeasureSize = Flag;
  // While drawing is suspended the measure waits for it to resume; asked
  // first, as finding the page worker is a cast.
  if (!Flag || !IsDrawingEnabled() || PageWorker() == nullptr) return;
  // A component not yet placed in a scene has nothing to measure on; the
  // measure stays pending for its first paint.
  if (MeasureText()) FIsNeedMeasureSize = false;
}

bool TFeskTextComponent::MeasureText() {
  if (!IsDrawingEnabled()) return false;
  // Outside painting the scene stands for the canvas: the metrics need only the font.
  if (Canvas() == nullptr && scene() == nullptr) return false;
  ApplyCanvasFont();
  const QFont font = Canvas() != nullptr ? Canvas()->Font() : GetTextFont();
  if (PublishesProperty("LineSpacingMultiple")) {
    // The spacing is the font's line height times the multiple, rounded: a height of 20 and a
    // multiple of 1.5 give 30. Kinds that do not publish the property skip this and keep the value
    // they have.
    const qreal height = QFontMetricsF(font).height();
    FLineSpacingValue = static_cast<float>(RoundHalfEven(height * FLineSpacingMultiple.Value()));
  }
  // Taken before DoAutoSizeByText changes the size, because the position is corrected from the
  // difference between old and new.
  const float oldWidth = Width();
  const float oldHeight = Height();
  DoAutoSizeByText();
  // The position moves only for kinds that publish automatic size, have it switched on and also
  // implement IAutoResetPositionCom.
  if (PublishesProperty("IsAutoSize") && IsAutoSize() &&
      dynamic_cast<IAutoResetPositionCom*>(this) != nullptr) {
    DoAdjustPosition(this, oldWidth, oldHeight);
  }
  Repaint();
  return true;
}

void TFeskTextComponent::DoAdjustPosition(TFeskTextComponent* ACom, float oldWidth, float oldHeight) {
  if (ACom == nullptr) return;
  const QPointF offset = GetAdjustPositionOffset(ACom->GetTextHAlign(), ACom->GetTextVAlign(),
                                                 QSizeF(oldWidth, oldHeight), ACom->Size());
  ACom->SetPoisition(ACom->GetX() + static_cast<float>(offset.x()),
                     ACom->GetY() + static_cast<float>(offset.y()));
}

void TFeskTextComponent::doBeforePaint() {
  // The flag is cleared only after a successful measure; a failed one is tried again at the next
  // paint.
  if (FIsNeedMeasureSize && MeasureText()) FIsNeedMeasureSize = false;
}

void TFeskTextComponent::doDrawingResumed() {
  TFeskComponent::doDrawingResumed();
  // Measures even if no request is pending, since the state may have changed while drawing was
  // suspended.
  if (MeasureText()) FIsNeedMeasureSize = false;
}

void TFeskTextComponent::DoSetIsAutoSize(bool Value) {
  TFeskComponent::DoSetIsAutoSize(Value);
  RequestMeasure(true);
}

// Items.

void TFeskTextComponent::SplitTextItems(int AMode, bool ADropSurplus) {
  // Zero means there were no items until now. Surplus links and entries are then kept even if
  // ADropSurplus is set.
  const int previousCount = static_cast<int>(FTextItemsList.size());
  // Every item gets a link and an entry: a crafted list is refused first.
  QStringList items;
  // Split into a local list, so that a refused count leaves the present items, links and entries
  // as they were.
  DelimiteText(items, AMode, FText);
  CheckListItemCount(items.size());
  FTextItemsList = std::move(items);
  const int count = static_cast<int>(FTextItemsList.size());

  TInteractiveRecord& last = LastInteractiveRec();
  // Remembered before entries are deleted below, so that the same type of event can be looked up
  // again on the first entry.
  const QString eventType =
      last.Event != nullptr ? last.Event->EventType : QStringLiteral("atClick");

  for (int i = 0; i < count; ++i) {
    // Links and entries are matched by position, not by title. When A, B, C becomes A, C, the
    // second link is kept and retitled C, and the third is the one that is surplus.
    __TFeskLink* link = i < Links()->Count() ? Links()->Items(i) : AddLink(QString(), nullptr);
    link->Title = FTextItemsList.at(i);
    TInteractiveEntry* entry = i < InteractiveEntries()->GetCount() ? InteractiveEntries()->Items(i)
                                                                     : AddEntry(nullptr);
    entry->Title = FTextItemsList.at(i);
  }
  if (previousCount > 0 && ADropSurplus) {
    while (Links()->Count() > count) Links()->Delete(Links()->Count() - 1);
    // Deleting from the end leaves the positions of the remaining entries unchanged.
    while (InteractiveEntries()->GetCount() > count) {
      InteractiveEntries()->Delete(InteractiveEntries()->GetCount() - 1);
    }
  }
  if (FSelectedIndex >= count) FSelectedIndex = count - 1;
  // The last used entry no longer exists: with 2 items left, an index of 2 is reset and then
  // points to entry 0. With no items, any index from 0 up is reset, and it is set again only if an
  // entry remains.
  if (last.EntryIndex > count - 1) {
    InitiaInteractiveRecord(last);
    if (InteractiveEntries()->GetCount() > 0) {
      last.EntryIndex = 0;
      last.Event = InteractiveEntries()->Items(0)->Data()->GetEvent(eventType);
    }
  }
}

void TFeskTextComponent::DoClickItemInPreview(int AIndex) {
  TFeskComponent::DoClickItemInPreview(AIndex);
  SetSelectedIndex(AIndex);
}

void TFeskTextComponent::UpdateDefaultLinkArea() {
  if (!FIsParseText) TFeskComponent::UpdateDefaultLinkArea();
}

// Property panel, interactions, text editor.

void TFeskTextComponent::UpdatePropsEnabled() {
  TFeskComponent::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("LineSpacingMultiple"), PublishesProperty("MultilineText"));
}

void TFeskTextComponent::InitInteractiveCmdsSupported() {
  TFeskComponent::InitInteractiveCmdsSupported();
  InteractiveCmdsSupported()->InitSetTextCmd(FText);
  InteractiveCmdsSupported()->InitSetTextColorCmd(FTextColor);
}

bool TFeskTextComponent::IsMultiLineInput() { return PublishesProperty("MultilineText"); }

QString TFeskTextComponent::GetInputPropName() {
  // The editor has to write to a property that the class really publishes, so the name follows the
  // same test as IsMultiLineInput.
  return PublishesProperty("MultilineText") ? QStringLiteral("MultilineText") : QStringLiteral("Text");
}

// The "control" element.

void TFeskTextComponent::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // Once DoConstruct has run, a stored empty text clears the component instead of bringing back
  // the default text.
  SetMultilineText(StoredToText(ReadXmlString(QStringLiteral("text"))));
  // The size box goes up to 300; small sizes the program sets itself stay.
  SetTextSize(static_cast<int>(std::clamp<qint64>(ReadXmlInteger(QStringLiteral("textSize")), 1, 300)));

  pugi::xml_node font = ComNode.child("font");
  // Reading can therefore add an empty "font" child to the element it reads from.
  if (!font) font = ComNode.append_child("font");
  FFontInfo->XMLToProperty(ComNode);
  SetTextFontFamily(StoredToText(QString::fromUtf8(font.attribute("family").value())));
  SetFontWeightStyle(StoredToText(QString::fromUtf8(font.attribute("weightStyle").value())));

  SetTextFontStyles(StoredToFontStyles(ReadXmlString(QStringLiteral("textStyles"))));
  SetTextColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("textColor"))));
  SetTextHAlign(StoredToEnum<THoriAlign>(ReadXmlString(QStringLiteral("textAlign"))));
  SetTextVAlign(StoredToEnum<TVertAlign>(ReadXmlString(QStringLiteral("textVAlign"))));
  SetTextWordWrap(ReadXmlBoolean(QStringLiteral("textWordWrap")));
  // Limited to the range and set on the field directly, so doLineSpacingChanged is not called
  // while loading.
  FLineSpacingMultiple.SetValue(FLineSpacingMultiple.Clamped(ReadXmlFloat(QStringLiteral("lineSpacingMultiple"))));
  SetUseDefaultTextSize(ReadXmlBoolean(QStringLiteral("useDefaultTextSize")));
  // Must follow SetTextFontFamily, whose change callback sets this flag to false. An element
  // without the attribute reads as "True".
  FUseDefaultFamily =
      StoredToBool(QString::fromUtf8(font.attribute("useDefaultFontFamily").as_string("True")), true);
  // Without items yet (a kind that splits none, or splits them later) the
  // stored index is kept: clamped to the empty list, 0 would come back as -1
  // from every save.
  const int selected = static_cast<int>(ReadXmlInteger(QStringLiteral("selectedIndex")));
  if (!FTextItemsList.isEmpty()) {
    SetSelectedIndex(selected);
  } else {
    FSelectedIndex = selected;
    doSelectedIndexChanged(selected);
  }
  // Assigned without the setter, so neither its hook nor its repaint runs here.
  FSelectedColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("selectedColor")));
  FTextPadding = static_cast<int>(ReadXmlInteger(QStringLiteral("textPadding")));
}

void TFeskTextComponent::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  pugi::xml_node font = ComNode.child("font");
  // An existing child is reused, so saving into the same element again does not add a second one.
  if (!font) font = ComNode.append_child("font");
  FFontInfo->PropertyToXML(ComNode);
  // Only a chosen family is marked; where the attribute is missing, loading takes the default as
  // in use.
  if (!FUseDefaultFamily) {
    pugi::xml_attribute attr = font.attribute("useDefaultFontFamily");
    if (!attr) attr = font.append_attribute("useDefaultFontFamily");
    attr.set_value("False");
  }
  WriteXmlString(QStringLiteral("text"), TextToStored(FText));
  WriteXmlString(QStringLiteral("textColor"), ColorToStored(FTextColor));
  WriteXmlInteger(QStringLiteral("textSize"), FTextSize);
  WriteXmlFloat(QStringLiteral("lineSpacingMultiple"), FLineSpacingMultiple.Value());
  WriteXmlString(QStringLiteral("textAlign"), EnumToStored(GetTextHAlign()));
  WriteXmlString(QStringLiteral("textVAlign"), EnumToStored(GetTextVAlign()));
  WriteXmlBoolean(QStringLiteral("textWordWrap"), GetTextWordWrap());
  // Whatever the kind's default: a zero spacing is always written, a measured
  // one never.
  if (FLineSpacingValue == 0) {
    pugi::xml_node spacing = ComNode.child("lineSpacing");
    if (!spacing) spacing = ComNode.append_child("lineSpacing");
    spacing.text().set("0");
  }
  WriteXmlString(QStringLiteral("textStyles"), FontStylesToStored(FFontInfo->GetFontStyle()));
  WriteXmlBoolean(QStringLiteral("useDefaultTextSize"), FUseDefaultTextSize);
  // Written as it stands, including -1 for no selection; loading without items keeps that value.
  WriteXmlInteger(QStringLiteral("selectedIndex"), FSelectedIndex);
  WriteXmlString(QStringLiteral("selectedColor"), ColorToStored(FSelectedColor));
  WriteXmlInteger(QStringLiteral("textPadding"), FTextPadding);
}

}  // namespace tavlo
