/*
 * Holds the on/off state and its two colours in a shared base class, and draws them in two looks,
 * a square track and a pill. A toggle in preview flips the state through SetIsOpen, which
 * repaints, and then raises the event for the new state. The derived DoConstruct methods run the
 * base one first and then set their own size and colours. Drawing reads FOn, FOnColor and
 * FOffColor afresh at each paint, so the setters need no more than a Repaint.
 */
#include "components/mobile/switch_kinds.h"

#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "platform/canvas.h"
#include "toolkit/sys_font.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kSwitchLabelColor = 0xFFFFFFFFu;
constexpr float kSwitchLabelSize = 14;

}  // namespace

TFeskAbstractSwitch::TFeskAbstractSwitch(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {}

void TFeskAbstractSwitch::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetSizeModes(TComSizeModes{TDirection::SmHori, TDirection::SmVert});
  FOn = true;
}

// Raises no event, so loading a file or setting the property does not start an interaction;
// DoToggleSwitchInPreview does that itself.
void TFeskAbstractSwitch::SetIsOpen(bool Value) {
  if (FOn == Value) return;
  FOn = Value;
  Repaint();
}

void TFeskAbstractSwitch::SetOnColor(TAlphaColor Value) {
  if (FOnColor == Value) return;
  FOnColor = Value;
  Repaint();
}

void TFeskAbstractSwitch::SetOffColor(TAlphaColor Value) {
  if (FOffColor == Value) return;
  FOffColor = Value;
  Repaint();
}

// The state flips first, so the event names the new state: a switch that was on raises
// "atSwitchOff".
void TFeskAbstractSwitch::DoToggleSwitchInPreview() {
  SetIsOpen(!FOn);
  TTriggerRecord trigger;
  FillTrigger(trigger, LastMousePos());
  TriggerInteraction(FOn ? QStringLiteral("atSwitchOn") : QStringLiteral("atSwitchOff"), trigger, false);
}

// Does not call the inherited method, so the switch adds just the entries of this table, in its
// order. Ownership of each record moves into the list.
void TFeskAbstractSwitch::GetSourceEvents(TEventRecoList& AList) {
  struct Event {
    const char* type;
    TFeskMessageID caption;
    bool must;
    TEventCategory category;
  };
  const Event events[] = {
      {"atSwitchOn", TFeskMessageID::msgEventSwitchOn, true, TEventCategory::ecExtand},
      {"atSwitchOff", TFeskMessageID::msgEventSwitchOff, true, TEventCategory::ecExtand},
      {"atLoad", TFeskMessageID::msgEventLoad, false, TEventCategory::ecBasic},
  };
  for (const Event& e : events) {
    auto reco = std::make_unique<TEventReco>();
    reco->EventType = QString::fromLatin1(e.type);
    reco->EventCaption = Msg(e.caption);
    reco->EventCategory = e.category;
    reco->IsMust = e.must;
    AList.Add(std::move(reco));
  }
}

// As a target the switch takes the common events, not the ones it raises.
void TFeskAbstractSwitch::GetTargetEvents(TEventRecoList& AList) { TFeskComponent::GetSourceEvents(AList); }

void TFeskAbstractSwitch::PropertyToXML(pugi::xml_node ComNode) {
  TFeskComponent::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("isOpen"), FOn);
  WriteXmlString(QStringLiteral("onColor"), ColorToStored(FOnColor));
  WriteXmlString(QStringLiteral("offColor"), ColorToStored(FOffColor));
}

// Goes through the setters, so a value equal to the current one causes no repaint.
void TFeskAbstractSwitch::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  SetIsOpen(ReadXmlBoolean(QStringLiteral("isOpen")));
  SetOnColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("onColor"))));
  SetOffColor(static_cast<TAlphaColor>(ReadXmlInteger(QStringLiteral("offColor"))));
}

// --- Square switch --------------------------------------------------------------------

void TFeskAndroidSwitch::DoConstruct() {
  TFeskAbstractSwitch::DoConstruct();
  SetSize(QSizeF(78, 24));
  FColor = 0xFFDDDDDDu;
  FOnColor = 0xFF41C7DBu;
  FOffColor = 0xFFC0C0C0u;
  SetBorderColor(0xFF666666u);
  SetBorderVisible(true);
}

void TFeskAndroidSwitch::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  QRectF r = LocalRect();
  canvas->FillRect(r, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, Color()));
  if (BorderVisible()) {
    canvas->DrawRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
    r.adjust(1, 1, -1, -1);
  }
  // The width is halved before the shift, which then moves by exactly one half. At 78 by 24 with a
  // border the inner 76 splits into 1 to 39 for off and 39 to 77 for on; the other half keeps the
  // track colour.
  r.setWidth(r.width() / 2);
  if (FOn) r.translate(r.width(), 0);
  canvas->FillRect(r, 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, FOn ? FOnColor : FOffColor));
  ApplySysFont(*canvas, kSwitchLabelColor, TFontStyles{TFontStyle::fsBold}, kSwitchLabelSize);
  canvas->FillText(r, FOn ? QStringLiteral("ON") : QStringLiteral("OFF"), false, 1, TFillTextFlags(),
                   TTextAlign::Center, TTextAlign::Center);
}

// --- Pill switch ------------------------------------------------------------------------

void TFeskIosSwitch::DoConstruct() {
  TFeskAbstractSwitch::DoConstruct();
  SetSize(QSizeF(48, 30));
  FOnColor = 0xFF4AD662u;
  FOffColor = 0xFFDDDDDDu;
  SetBorderColor(0xFF666666u);
  SetBorderVisible(false);
  // Child items are cut off at this item's shape.
  setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
  FIsAutoDrawlSkin = false;
}

void TFeskIosSwitch::DrawCom() {
  TCanvas* canvas = Canvas();
  if (canvas == nullptr) return;
  QRectF r = LocalRect();
  const qreal h = r.height();
  canvas->FillRect(r, h / 2, h / 2, AllCorners(), 1, TBrush(TBrushKind::Solid, FOn ? FOnColor : FOffColor));
  // Inset by half the line width, so the one-unit border stays inside the component. This happens
  // without a border too, which keeps the knob the same size either way.
  r.adjust(0.5, 0.5, -0.5, -0.5);
  if (BorderVisible()) {
    canvas->DrawRect(r, r.height() / 2, r.height() / 2, AllCorners(), 1,
                     TStrokeBrush(TBrushKind::Solid, BorderColor(), 1));
  }
  r.adjust(1, 1, -1, -1);
  const qreal d = r.height();
  // At 48 by 30 the knob is 27 across, from 19.5 to 46.5 when on and from 1.5 to 28.5 when off, so
  // both ends keep a margin of 1.5.
  const QRectF knob(FOn ? Width() - d - 1.5 : 1.5, r.top(), d, d);
  canvas->FillRect(knob, d / 2, d / 2, AllCorners(), 1, TBrush(TBrushKind::Solid, 0xFFFFFFFFu));
}

}  // namespace tavlo
