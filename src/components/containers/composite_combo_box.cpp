#include "components/containers/composite_combo_box.h"

#include <cmath>

#include "components/base/com_model_manager.h"
#include "components/base/fesk_factory.h"
#include "components/base/text_enums.h"
#include "components/basic/button_kinds.h"
#include "components/basic/text_kinds.h"
#include "components/containers/atom_shapes.h"
#include "components/data/table/table_data.h"
#include "core/interaction_model.h"
#include "core/published_props.h"
#include "core/range.h"
#include "foundation/conversions.h"
#include "foundation/logger.h"

namespace tavlo {

namespace {

const QString kComboInputAlias = QStringLiteral("input");
const QString kComboButtonAlias = QStringLiteral("button");
const QString kComboListAlias = QStringLiteral("dropDown");
constexpr float kComboButtonWidth = 24;

}  // namespace

TCompositeComboBox::TCompositeComboBox(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                       IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FRowCount(std::make_unique<TRange>(5, 1, 20, 1)),
      FFontStylesEnum(std::make_unique<TFontStylesEnum>()) {
  SetBackgroundVisible(false);
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  FBaseHeight = IsMobilePlatform() ? 39 : 24;
  TControl::SetSize(QSizeF(200, FBaseHeight));
  SetClipChildren(true);
  SetChildrenCoordinateMode(TGroupChildCoordinateMode::cmRelative);
  FTextFontFamily = ComModelManager().GetFontFamily();
  FTextSize = GetDefaultTextSize();
  SetPropEnabled(QStringLiteral("Text"), false);
}

TCompositeComboBox::~TCompositeComboBox() { MarkDestroying(); }

QString TCompositeComboBox::GetText() const { return FInput != nullptr ? FInput->MultilineText() : FText; }

void TCompositeComboBox::SetRowCount(const TRange* Value) { FRowCount->CopyFrom(Value); }

void TCompositeComboBox::SetColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetColor(Value);
  if (FInput != nullptr) FInput->SetColor(Value);
  if (FBtn != nullptr) FBtn->SetColor(Value);
}

void TCompositeComboBox::SetBorderColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetBorderColor(Value);
  for (TFeskComponent* child : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data()),
                                FDropDown.data()}) {
    if (child != nullptr) child->SetBorderColor(Value);
  }
}

void TCompositeComboBox::DoSetBorderVisible(bool Value) {
  TFeskPanelGroupBase::DoSetBorderVisible(Value);
  for (TFeskComponent* child : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data()),
                                FDropDown.data()}) {
    if (child != nullptr) child->SetBorderVisible(Value);
  }
}

void TCompositeComboBox::SetTextColor(TAlphaColor Value) {
  FTextColor = Value;
  ApplyFontToChildren();
}

void TCompositeComboBox::SetTextSize(int Value) {
  FTextSize = Value;
  ApplyFontToChildren();
}

void TCompositeComboBox::SetTextFontFamily(const QString& Value) {
  FTextFontFamily = Value;
  ApplyFontToChildren();
}

TFontStylesEnum* TCompositeComboBox::GetStylesEnum() {
  FFontStylesEnum->FontStyles = FInput != nullptr ? FInput->GetTextFontStyles() : FFontStyles;
  return FFontStylesEnum.get();
}

void TCompositeComboBox::SetStylesEnum(TFontStylesEnum* Value) {
  if (Value == nullptr) return;
  FFontStyles = Value->FontStyles;
  ApplyFontToChildren();
}

void TCompositeComboBox::ApplyFontToChildren() {
  if (FInput != nullptr) {
    FInput->SetTextFontFamily(FTextFontFamily);
    FInput->SetTextColor(FTextColor);
    FInput->SetTextSize(FTextSize);
    FInput->SetTextFontStyles(FFontStyles);
  }
  if (auto* list = qobject_cast<TFeskTextComponent*>(FDropDown.data())) {
    list->SetTextFontFamily(FTextFontFamily);
    list->SetTextSize(FTextSize);
    list->SetTextFontStyles(FFontStyles);
    // The list's rows stay black whatever the input's colour.
    list->SetTextColor(0xFF000000u);
  }
}

void TCompositeComboBox::UpdatePropsEnabled() {
  TFeskPanelGroupBase::UpdatePropsEnabled();
  SetPropVisible(QStringLiteral("Text"), false, false);
}

void TCompositeComboBox::InitInteractiveCmdsSupported() {
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  cmds->InitVisibilityCmd();
  cmds->InitMoveCmd();
  cmds->InitScaleCmd();
  cmds->InitResizeCmd();
  cmds->InitSetColorCmd(Color());
  cmds->InitSetTextColorCmd(FTextColor);
}

void TCompositeComboBox::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("rowCount"), static_cast<qint64>(std::trunc(FRowCount->Value)));
  WriteXmlBoolean(QStringLiteral("canInput"), FCanInput);
  WriteXmlFloat(QStringLiteral("baseHeight"), FBaseHeight);
  pugi::xml_node font = ComNode.child("font");
  if (!font) font = ComNode.append_child("font");
  if (!font.attribute("family")) font.append_attribute("family");
  font.attribute("family").set_value(URLEncodeText(FTextFontFamily).toUtf8().constData());
  WriteXmlInteger(QStringLiteral("textColor"), static_cast<qint64>(FTextColor));
  WriteXmlInteger(QStringLiteral("textSize"), FTextSize);
  WriteXmlString(QStringLiteral("textStyles"), FontStylesToText(FFontStyles));
}

void TCompositeComboBox::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  FRowCount->Value = FRowCount->Clamped(static_cast<float>(ReadXmlInteger(QStringLiteral("rowCount"))));
  FCanInput = ReadXmlBoolean(QStringLiteral("canInput"));
  const float base = ReadXmlFloat(QStringLiteral("baseHeight"));
  if (base > 0) FBaseHeight = base;
  pugi::xml_node font = ComNode.child("font");
  if (font) FTextFontFamily = URLDecodeText(QString::fromUtf8(font.attribute("family").value()));
  FTextSize = static_cast<int>(ReadXmlInteger(QStringLiteral("textSize")));
  FTextColor = static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("textColor")));
  FFontStyles = TextToFontStyles(ReadXmlString(QStringLiteral("textStyles")), nullptr);
  ApplyFontToChildren();
}

TFeskComponent* TCompositeComboBox::CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo,
                                                 const QString& AAlias) {
  if (!FCanCreate) return nullptr;
  return TFeskPanelGroupBase::CreateNewCom(TypeID, Pos, IsAddUndo, AAlias);
}

void TCompositeComboBox::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  SetIsForceCreateChild(true);
  CreateNewCom(QStringLiteral("TextInput"), QPointF(0, 0), false, kComboInputAlias);
  CreateNewCom(QStringLiteral("Button"), QPointF(0, 0), false, kComboButtonAlias);
  if (FeskFactory().HasKind(QStringLiteral("List"))) {
    CreateNewCom(QStringLiteral("List"), QPointF(0, 0), false, kComboListAlias);
  } else {
    TLogger::GetInstance().Warn(QStringLiteral("CompositeComboBox: no \"List\" kind, the list is left out"));
  }
  SetIsForceCreateChild(false);
  SetupChildren();
}

void TCompositeComboBox::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  SetupChildren();
  ApplyFontToChildren();
  SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
}

void TCompositeComboBox::SetupChildren() {
  FInput = qobject_cast<TFeskTextInput*>(GetComByAlias(kComboInputAlias));
  FBtn = qobject_cast<TFeskButton*>(GetComByAlias(kComboButtonAlias));
  FDropDown = GetComByAlias(kComboListAlias);
  for (TFeskComponent* part : {static_cast<TFeskComponent*>(FInput.data()), static_cast<TFeskComponent*>(FBtn.data())}) {
    if (part == nullptr) continue;
    part->SetSizeModes(TComSizeModes());
    part->SetCanMove(false);
    part->SetColor(Color());
    part->SetBorderColor(BorderColor());
    part->SetBorderVisible(BorderVisible());
    part->SetHitTest(false);
    part->SetIsIgnorenalHitTestCheckInPreview(true);
    part->SetCanEdited(false);
    part->SetIsSupportSetAsTarget(false);
  }
  if (FInput != nullptr) {
    FInput->SetPlaceHolder(QString());
    FInput->SetCanInputTextWhenPreview(false);
  }
  if (FBtn != nullptr) {
    FBtn->SetMultilineText(QString());
    TRange none(0, 0, 0, 1);
    FBtn->SetRadius(&none);
    if (FArrow == nullptr) {
      FArrow = CreateDownArrow(FBtn);
      FArrow->SetColor(0xFF666666u);
      FArrow->SetSize(QSizeF(7, 6));
      FArrow->SetHitTest(false);
    }
  }
  if (FDropDown != nullptr) {
    FDropDown->SetHitTest(false);
    FDropDown->SetBorderColor(BorderColor());
    FDropDown->SetVisible(false);
    FDropDown->SetSizeModes(TComSizeModes());
    FDropDown->SetCanMove(false);
    FDropDown->SetIsIgnorenalHitTestCheckInPreview(true);
    FDropDown->SetIsSupportSetAsTarget(false);
  }
  if (FInput != nullptr && FBtn != nullptr && FDropDown != nullptr) FCanCreate = false;
  Resize();
}

void TCompositeComboBox::Resize() {
  TFeskPanelGroupBase::Resize();
  if (!IsPreview() && !IsEditing()) FBaseHeight = Height();
  if (FInput != nullptr) FInput->SetBounds(QRectF(0, 0, Width() - kComboButtonWidth + 1, FBaseHeight));
  if (FBtn != nullptr) {
    const float x = FInput != nullptr ? FInput->Width() - 1 : Width() - kComboButtonWidth;
    FBtn->SetBounds(QRectF(x, 0, kComboButtonWidth, FBaseHeight));
  }
  if (FArrow != nullptr && FBtn != nullptr) {
    FArrow->SetBounds(QRectF(std::trunc(FBtn->Width() / 2 - 4), std::trunc(FBtn->Height() / 2 - 3), 8, 6));
  }
  if (FDropDown != nullptr) FDropDown->SetBounds(QRectF(0, FBaseHeight, Width(), FDropDown->Height()));
}

}  // namespace tavlo
