/*
 * Runs the popup that edits one property in the component's interaction states. Popup toggles it;
 * opening discards the old panel and its property objects, builds a line for each supported state
 * and hooks the window's mouse presses, so that a press elsewhere closes it. The lines work on
 * state objects held by the manager's own builder, and a changed check box or value leaves through
 * that builder's change callback. The builder's component list must be filled beforehand, and its
 * last component supplies the states and values shown.
 */
#include "properties/prop_state_manager.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>

#include "components/base/component_types.h"
#include "components/base/fesk_component.h"
#include "core/component_state.h"
#include "core/prop_map.h"
#include "core/prop_object.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "platform/resource_manager.h"
#include "properties/combo_color_box.h"
#include "properties/prop_layout.h"
#include "properties/property_value_builder.h"
#include "properties/state_button.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares an external function, which would
// get the wrong scope and fail to link from inside one.
static void InitStatePopupResources() { Q_INIT_RESOURCE(prop_state_manager); }

namespace tavlo {

namespace {

constexpr TAlphaColor kPanelFill = 0xFF505050;
constexpr TAlphaColor kPanelStroke = 0xFF393939;
constexpr int kCalloutOffset = 12;
constexpr int kTitleHeight = 20;
constexpr int kTitleGap = 6;
constexpr int kLineHeight = 22;
constexpr int kLineMargin = 4;
constexpr int kLabelWidth = 90;

// The static registers the resources once, on the first picture asked for. A picture that can't be
// loaded gives a null pixmap, so the popup still opens with a bare button.
QPixmap PopupPicture(const QString& name) {
  static const bool done = (InitStatePopupResources(), true);
  Q_UNUSED(done);
  try {
    return platform::ResourceManager().GetPicRes(name);
  } catch (const std::exception&) {
    return {};
  }
}

TLSSpeedButton* MakeTitleButton(QWidget* parent, const char* name, const QString& picture, int size) {
  auto* button = new TLSSpeedButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->SetBackgroundColor(kAlphaColorWhite);
  button->SetHoverAlpha(0.5f);
  button->SetBitmapSize(size);
  button->SetBitmap(PopupPicture(picture));
  return button;
}

std::unique_ptr<TFeskPropStateManager>& Instance() {
  static std::unique_ptr<TFeskPropStateManager> instance;
  return instance;
}

}  // namespace

TFeskPropStateManager& GetPropStateManager() {
  if (!Instance()) Instance() = std::make_unique<TFeskPropStateManager>();
  return *Instance();
}

// References obtained earlier from GetPropStateManager dangle after this; the next call there
// makes a new manager.
void FreePropStateManager() { Instance().reset(); }

TFeskPropStateManager::TFeskPropStateManager() : FBuilder(std::make_unique<TPropertyValueBuidler>()) {}

TFeskPropStateManager::~TFeskPropStateManager() {
  // The hook refers to this object, so it goes first. The panel is deleted here, while the builder
  // still holds the property objects its lines point to; if the window has already destroyed the
  // panel, the QPointer is null and the delete does nothing.
  Unhook();
  delete FMainPanel;
}

void TFeskPropStateManager::Popup(const QString& APropName, TStateButton* ASourceBtn, const QPoint& APos) {
  if (FBuilder->ComList().isEmpty() || ASourceBtn == nullptr) return;
  // A second click on the same state button closes.
  if (FIsPopup && APropName == FPropertyName) {
    Close();
    return;
  }
  Open(APropName, ASourceBtn, APos);
}

void TFeskPropStateManager::Open(const QString& APropName, TStateButton* ASourceBtn, const QPoint& APos) {
  if (FBuilder->IsPropNotifyPageWorker()) return;
  QWidget* form = ASourceBtn->window();
  FIsPopup = true;
  FsourceButton = ASourceBtn;
  // Kept in window coordinates, the same system as the panel's geometry, because FormMouseDown
  // tests a press against both.
  FStateButtonRect = QRect(ASourceBtn->mapTo(form, QPoint(0, 0)), ASourceBtn->size());
  FPropertyName = APropName;

  // The old panel goes once the current event is over; its lines must no
  // longer point at the objects freed here.
  if (FMainPanel != nullptr) {
    for (TPropLayout* row : FMainPanel->findChildren<TPropLayout*>()) row->SetPropObject(nullptr);
    FMainPanel->hide();
    FMainPanel->deleteLater();
    FMainPanel = nullptr;
  }
  // These are plain pointers to boxes of the discarded panel and would dangle once it is deleted.
  FCheckBoxes.clear();
  FBuilder->ClearPropObjects();

  BuildPanel(form, APos);
  FMainPanel->show();
  FMainPanel->raise();
  FMainPanel->setCursor(Qt::ArrowCursor);

  // The old hook must go before FForm and FHookManager are overwritten, as they are the only
  // record of where it was set.
  Unhook();
  FForm = form;
  FHookManager = &FormUIManagerOf(form);
  FHookManager->HookMouseDown(MakeHook<TMouseEvent>(this, &TFeskPropStateManager::FormMouseDown));
}

// A null FHookManager means no hook is set, so repeated calls do nothing. Close, Open and the
// destructor can each call it without knowing who came before.
void TFeskPropStateManager::Unhook() {
  if (FHookManager == nullptr) return;
  // A dialog takes its hook manager with it when it goes.
  if (FForm != nullptr) FHookManager->UnHookMouseDown(MakeHook<TMouseEvent>(this, &TFeskPropStateManager::FormMouseDown));
  FHookManager = nullptr;
  FForm = nullptr;
}

void TFeskPropStateManager::FormMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (FStateButtonRect.isEmpty()) return;
  const QPointF point(X, Y);
  if (FMainPanel != nullptr && QRectF(FMainPanel->geometry()).contains(point)) return;
  // A press on the state button is left to the button's own click. Closing here would clear
  // FIsPopup first, and the Popup call that follows would open the popup again instead of closing
  // it.
  if (QRectF(FStateButtonRect).contains(point)) return;
  Close();
}

// Only hides the panel, since the call may come from the panel's own close button, which must
// outlive its click. The panel and the property objects stay until the next Open or the
// destructor.
void TFeskPropStateManager::Close() {
  Unhook();
  if (!FIsPopup) return;
  if (FsourceButton != nullptr && !FBuilder->ComList().isEmpty()) FsourceButton->UpdateFlag(FBuilder->ComList().last());
  if (FMainPanel != nullptr) FMainPanel->hide();
  FIsPopup = false;
}

void TFeskPropStateManager::BuildPanel(QWidget* AForm, const QPoint& APos) {
  TFeskComponent* com = FBuilder->ComList().last();
  const int lineCount = static_cast<int>(com->StatesSupported().size());
  auto* panel = new TMainPanel(AForm);
  panel->setObjectName(QStringLiteral("StatePopupPanel"));
  panel->hide();
  // Room for every line; the usual two fit the panel's own height.
  const int needed = 2 + kCalloutLength + kTitleHeight + kTitleGap + lineCount * (kLineHeight + 2 * kLineMargin);
  // With two states, needed is 2 + 6 + 20 + 6 + 2 * 30 = 94, so the height stays 98; three states
  // need 124 and the panel grows.
  panel->resize(kPanelWidth, qMax(kPanelHeight, needed));
  panel->SetFillColor(kPanelFill);
  panel->SetStrokeColor(kPanelStroke);
  panel->SetCalloutLength(kCalloutLength);
  panel->SetCalloutWidth(kCalloutWidth);
  panel->SetCalloutOffset(kCalloutOffset);
  auto* shadow = new QGraphicsDropShadowEffect(panel);
  shadow->setColor(QColor(0, 0, 0, qRound(255 * 0.15)));
  shadow->setOffset(0, 24);
  shadow->setBlurRadius(12);
  panel->setGraphicsEffect(shadow);
  FMainPanel = panel;
  // Must follow the resize and the assignment to FMainPanel, both of which it reads, and come
  // before the content, whose top depends on the side the callout ends up on.
  PlacePanel(AForm, APos);

  const bool calloutUp = panel->CalloutPosition() == TCalloutPosition::cpTop;
  auto* content = new QWidget(panel);
  content->setObjectName(QStringLiteral("Rect_Content"));
  // Leaves one pixel for the border all round and keeps the content off the callout's strip. With
  // the callout on top, a panel 98 high gives top 7, bottom 1 and a content height of 90.
  const int top = 1 + (calloutUp ? kCalloutLength : 0);
  const int bottom = 1 + (calloutUp ? 0 : kCalloutLength);
  content->setGeometry(1, top, panel->width() - 2, panel->height() - top - bottom);

  auto* title = new QWidget(content);
  title->setObjectName(QStringLiteral("Lay_Title"));
  title->setGeometry(0, 0, content->width(), kTitleHeight);
  FCloseButton = MakeTitleButton(title, "Btn_Close", QStringLiteral("winClose_b_small"), 11);
  // The title is laid out from the right: with a width of 278 the close button starts at 256, the
  // help button at 232, and the label gets the 226 pixels from 6 up to it.
  FCloseButton->setGeometry(title->width() - 22, 0, 22, kTitleHeight);
  FCloseButton->OnClick = [this](QObject*) { Close(); };
  FHelpButton = MakeTitleButton(title, "Btn_Help", QStringLiteral("help"), 12);
  FHelpButton->setGeometry(FCloseButton->x() - 2 - 22, 0, 22, kTitleHeight);
  GetHintManager().SetHint(FHelpButton, MessageStrs()[TFeskMessageID::msgStateWhatIsState]);
  FHelpButton->OnClick = [](QObject*) { OpenURL(TURLHelper::URLs().FSkillInteractionState); };
  FTitleLabel = new QLabel(title);
  FTitleLabel->setObjectName(QStringLiteral("Lbl_Title"));
  FTitleLabel->setGeometry(6, 0, qMax(0, FHelpButton->x() - 6), kTitleHeight);
  FTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FTitleLabel->setStyleSheet(QStringLiteral("color: white;"));
  const TPropMapEntry* entry = TPropMap::GetItem(FPropertyName);
  FTitleLabel->setText(MessageStrs()[TFeskMessageID::msgState] + QStringLiteral(" - ") +
                       (entry != nullptr ? entry->Title : FPropertyName));

  AddStateLines(content, kTitleHeight + kTitleGap);
}

void TFeskPropStateManager::AddStateLines(QWidget* AContent, int ATop) {
  TFeskComponent* com = FBuilder->ComList().last();
  QWidget* previous = nullptr;
  int y = ATop;
  int index = 0;
  for (const TFeskComStateReco& reco : com->StatesSupported()) {
    auto* line = new QWidget(AContent);
    line->setObjectName(QStringLiteral("Lay_State_%1").arg(index));
    line->setGeometry(0, y + kLineMargin, AContent->width(), kLineHeight);
    // Moves on by 30, the line and its two margins: from a top of 26 the first line sits at 30 and
    // the second at 60.
    y += kLineHeight + 2 * kLineMargin;

    auto* box = new TStateCheckBox(line);
    box->setGeometry(4, 0, 24, kLineHeight);
    auto* row = new TPropLayout(line);
    row->setGeometry(box->geometry().right() + 1 + 8, 0, qMax(0, line->width() - box->geometry().right() - 1 - 16),
                     kLineHeight);
    row->SetPropName(FPropertyName);
    row->StateButton()->hide();
    row->TextControl()->setText(reco.Caption);
    row->TextControl()->setStyleSheet(QStringLiteral("color: white;"));
    row->SetLeftWidth(kLabelWidth + 4);
    row->setProperty("TabOrder", index);

    const TFeskComState* existing =
        com->States() != nullptr ? com->States()->FindItem(FPropertyName, reco.StateType) : nullptr;
    TFeskPropObject* obj = FBuilder->AddPropObject(com, FPropertyName);
    const bool supportsStates = obj->Entry() != nullptr && obj->Entry()->IsSupportState;
    // The line edits a new state object that starts from the existing state's check and value. A
    // property without state support gets none, so its box stays unchecked and its row disabled.
    if (supportsStates) {
      auto state = std::make_unique<TFeskComState>(FPropertyName, reco.StateType);
      if (existing != nullptr) {
        state->SetIsChecked(existing->IsChecked());
        state->SetValue(existing->Value());
      }
      obj->SetState(std::move(state));
    }
    if (QWidget* editor = FBuilder->CreatePropControl(row, FPropertyName)) {
      FBuilder->AssignValueToPropControl(editor, obj);
      // Chains the editors in state order; a line for which no editor was made is skipped and
      // doesn't break the chain.
      if (previous != nullptr) QWidget::setTabOrder(previous, editor);
      previous = editor;
    }
    // An untouched state starts from the component's current value.
    if (supportsStates && existing == nullptr) {
      obj->State()->SetIsChecked(false);
      obj->State()->SetValue(obj->Value());
    }
    box->Obj = obj;
    box->PropLayout = row;
    // The initial check is not a user's change and must not be dispatched: the flag is off here,
    // and the signal is connected only afterwards.
    IsNeedCheckBoxChange = false;
    const bool checked = obj->State() != nullptr && obj->State()->IsChecked();
    box->setChecked(checked);
    row->setEnabled(checked);
    IsNeedCheckBoxChange = true;
    connect(box, &QCheckBox::toggled, this, [this, box](bool) { CheckBoxChanged(box); });
    FCheckBoxes << box;
    ++index;
  }
}

// APos is the button's bottom-left corner. Take a 280 by 98 panel, a 1000 by 700 window, a 20 by
// 20 button and APos (800, 650): 748 passes 698, so y becomes 650 - 98 - 20 = 532 and the panel
// ends at the button's top; 1080 passes 996, so x becomes 716. The shift d is then 84, and the
// callout offset 84 + 5 = 89.
void TFeskPropStateManager::PlacePanel(QWidget* AForm, const QPoint& APos) {
  const int w = FMainPanel->width();
  const int h = FMainPanel->height();
  int x = APos.x();
  int y = APos.y();
  FMainPanel->SetCalloutPosition(TCalloutPosition::cpTop);
  // Too near the window's bottom: above the button, pointing down.
  if (h + y > AForm->height() - 2) {
    y = APos.y() - h - FStateButtonRect.height();
    FMainPanel->SetCalloutPosition(TCalloutPosition::cpBottom);
  }
  if (w + x > AForm->width() - 4) x = AForm->width() - w - 4;
  int d = APos.x() - x;
  // A panel that wasn't shifted moves 12 pixels left, so that the callout keeps clear of the
  // panel's corner while still pointing at the button.
  if (d == 0) {
    d = kCalloutOffset;
    x -= kCalloutOffset;
  }
  FMainPanel->move(x, y);
  FMainPanel->SetCalloutOffset(
      static_cast<float>(d + RoundHalfEvenInt((FStateButtonRect.width() - kCalloutWidth) / 2.0)));
}

void TFeskPropStateManager::CheckBoxChanged(TStateCheckBox* ABox) {
  if (!IsNeedCheckBoxChange || ABox->Obj == nullptr) return;
  const bool checked = ABox->isChecked();
  if (ABox->PropLayout != nullptr) ABox->PropLayout->setEnabled(checked);
  // The state must carry the new check before the dispatch, which hands this same object to the
  // callback.
  if (ABox->Obj->State() != nullptr) ABox->Obj->State()->SetIsChecked(checked);
  FBuilder->DispatchPropStateChange(ABox->Obj);
}

}  // namespace tavlo
