/*
 * Builds the window around the mind map: a toolbar, the map area, a trash panel lying over it and
 * the node context menu. User input goes to the presenter, through actions for node commands,
 * export and close and through direct calls for theme, colour, gradient and scale. The presenter
 * may be absent, so each use checks for null and the node actions are then disabled. SetPresenter
 * fills the theme list and so has to run before SetMindMapParams. Captions come from the message
 * strings in InitTexts, which needs the widgets and menu items in place.
 */
#include "flowchart/mindmap/mind_map_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "foundation/errors.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/align_layout.h"
#include "properties/combo_color_box.h"
#include "toolkit/across_action.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"
#include "toolkit/virtual_keys.h"
#include "toolkit/widget_fill.h"

namespace tavlo::mindmap {

namespace {

using platform::SetControlAlign;
using platform::TAlignLayout;
using M = TFeskMessageID;

// Colours are written as 0xAARRGGBB; the style sheets below mask off the alpha byte.
constexpr TAlphaColor kToolbarFill = 0xFFD9D9D9;
constexpr TAlphaColor kLineColor = 0xFFB9B9B9;
constexpr TAlphaColor kSpliterFill = 0xFFBBBBBB;
// One click on a scale button changes the scale by ten percentage points.
constexpr float kScaleStep = 0.1f;

// The alignment tells the parent's layout which part of the space the area takes.
QWidget* NewArea(QWidget* AParent, const char* AName, TAlignLayout AAlign) {
  auto* area = new QWidget(AParent);
  area->setObjectName(QString::fromLatin1(AName));
  SetControlAlign(area, AAlign);
  return area;
}

// The background colour box; it reports each colour chosen.
class TBackgroundColorBox final : public TLsComboColorBox {
 public:
  using TLsComboColorBox::TLsComboColorBox;
  // May stay empty; DoColorChanged then skips the call.
  std::function<void(TAlphaColor)> OnColorChanged;

 protected:
  void DoColorChanged(TAlphaColor AColor) override {
    // The base class goes first, so the box has dealt with the new colour before the listener
    // runs.
    TLsComboColorBox::DoColorChanged(AColor);
    if (OnColorChanged) OnColorChanged(AColor);
  }
};

// A bin: lid, handle and a body with three ribs.
QIcon TrashIcon() {
  QPixmap picture(18, 18);
  // A new pixmap's contents are undefined, so it is cleared to transparent before drawing.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.4));
  painter.drawLine(QPointF(3, 4.5), QPointF(15, 4.5));
  painter.drawRect(QRectF(7, 2, 4, 2.5));
  painter.drawRoundedRect(QRectF(4.5, 5.5, 9, 10.5), 1.5, 1.5);
  for (qreal x : {7.0, 9.0, 11.0}) painter.drawLine(QPointF(x, 8), QPointF(x, 14));
  // Painting has to end before the pixmap is handed to the icon.
  painter.end();
  return QIcon(picture);
}

}  // namespace

// Builds the widgets from the outside in, since each needs its parent, then the actions, then the
// menu made from them. Captions and enabled states come last because they touch what was built
// before. No presenter is set yet, so the signal handlers read FPresenter when they run, not when
// they are connected.
TFrame_MindMap::TFrame_MindMap(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("Frame_MindMap"));
  resize(800, 600);
  Rect_Background = NewArea(this, "Rect_Background", TAlignLayout::Contents);
  SetWindowFill(Rect_Background, 0xFFFFFFFF);
  Rect_Top = NewArea(Rect_Background, "Rect_Top", TAlignLayout::Top);
  Rect_Top->resize(800, 36);
  Rect_Top->setFixedHeight(36);
  // The mask leaves the six RGB digits, padded with zeros on the left: 0xFFD9D9D9 gives #d9d9d9,
  // and a colour such as 0xFF00AB12 would give #00ab12 instead of a shorter, wrong value. The
  // #Rect_Top selector keeps the border off the child widgets.
  Rect_Top->setStyleSheet(QStringLiteral("#Rect_Top { background: #%1; border-bottom: 1px solid #%2; }")
                              .arg(kToolbarFill & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                              .arg(kLineColor & 0xFFFFFF, 6, 16, QLatin1Char('0')));
  Rect_Top->setAttribute(Qt::WA_StyledBackground);
  Lay_Background = NewArea(Rect_Background, "Lay_Background", TAlignLayout::Client);
  Rect_MindMap = NewArea(Lay_Background, "Rect_MindMap", TAlignLayout::Client);
  SetWindowFill(Rect_MindMap, 0xFFFFFFFF);
  // Over the map at a fixed place; shown by the trash button only.
  Rect_Trash = new QWidget(Lay_Background);
  Rect_Trash->setObjectName(QStringLiteral("Rect_Trash"));
  Rect_Trash->setGeometry(141, 2, 380, 422);
  Rect_Trash->setAttribute(Qt::WA_StyledBackground);
  Rect_Trash->setStyleSheet(QStringLiteral("#Rect_Trash { background: white; border: 1px solid #%1; }")
                                .arg(kLineColor & 0xFFFFFF, 6, 16, QLatin1Char('0')));
  auto* trashLayout = new platform::TAlignedLayout(Rect_Trash);
  // One pixel on each side keeps the panel's contents off its border.
  trashLayout->setContentsMargins(1, 1, 1, 1);
  Rect_Trash->hide();

  auto* row = new QHBoxLayout(Rect_Top);
  row->setContentsMargins(8, 2, 8, 3);
  row->setSpacing(8);
  // Export and close are actions that the buttons merely trigger, so another trigger of the same
  // action runs the same handler.
  Act_ExportImage = new QAction(this);
  Act_ExportImage->setObjectName(QStringLiteral("Act_ExportImage"));
  Act_Close = new QAction(this);
  Act_Close->setObjectName(QStringLiteral("Act_Close"));
  Btn_ExportBitmap = ToolButton(Rect_Top, "Btn_ExportBitmap", QStringLiteral("\u21E9"));
  // Replaces the 30 by 30 size that ToolButton gives.
  Btn_ExportBitmap->setFixedSize(32, 32);
  connect(Btn_ExportBitmap, &QToolButton::clicked, Act_ExportImage, &QAction::trigger);
  row->addWidget(Btn_ExportBitmap);

  Lay_BackgroundSetting = new QWidget(Rect_Top);
  Lay_BackgroundSetting->setObjectName(QStringLiteral("Lay_BackgroundSetting"));
  auto* backgroundRow = new QHBoxLayout(Lay_BackgroundSetting);
  backgroundRow->setContentsMargins(0, 0, 0, 0);
  Lab_BackgroundColor = new QLabel(Lay_BackgroundSetting);
  Lab_BackgroundColor->setObjectName(QStringLiteral("Lab_BackgroundColor"));
  backgroundRow->addWidget(Lab_BackgroundColor);
  auto* colorBox = new TBackgroundColorBox(Lay_BackgroundSetting);
  colorBox->setObjectName(QStringLiteral("Color_background"));
  colorBox->SetIsUseGradient(false);
  // The presenter gets the colour first, then the map area is repainted here. Without a presenter
  // only the area changes.
  colorBox->OnColorChanged = [this](TAlphaColor AColor) {
    if (FPresenter != nullptr) FPresenter->SetBackgroundColor(AColor);
    SetBackgroundColor(AColor);
  };
  Color_background = colorBox;
  backgroundRow->addWidget(Color_background);
  Lay_BackgroundSetting->hide();
  row->addWidget(Lay_BackgroundSetting);

  Lay_Theme = new QWidget(Rect_Top);
  Lay_Theme->setObjectName(QStringLiteral("Lay_Theme"));
  auto* themeRow = new QHBoxLayout(Lay_Theme);
  themeRow->setContentsMargins(0, 0, 0, 0);
  Lab_theme = new QLabel(Lay_Theme);
  Lab_theme->setObjectName(QStringLiteral("Lab_theme"));
  themeRow->addWidget(Lab_theme);
  Cmb_Theme = new QComboBox(Lay_Theme);
  Cmb_Theme->setObjectName(QStringLiteral("Cmb_Theme"));
  // A click on the box leaves the keyboard focus where it was; the buttons from ToolButton do the
  // same.
  Cmb_Theme->setFocusPolicy(Qt::NoFocus);
  themeRow->addWidget(Cmb_Theme);
  row->addWidget(Lay_Theme);
  connect(Cmb_Theme, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    // The index is cast straight to the theme, so the item order in SetPresenter must match the
    // enum. An index of -1 means no item is selected and is ignored.
    if (FPresenter != nullptr && AIndex >= 0) FPresenter->SetTheme(static_cast<TWorkerTheme>(AIndex));
  });

  Chk_Gradient = new QCheckBox(Rect_Top);
  Chk_Gradient->setObjectName(QStringLiteral("Chk_Gradient"));
  Chk_Gradient->hide();
  // toggled also fires when the code changes the check state, so a value set by SetMindMapParams
  // reaches the presenter through this handler too.
  connect(Chk_Gradient, &QCheckBox::toggled, this, [this](bool AOn) {
    if (FPresenter != nullptr) FPresenter->SetIsNodeGradient(AOn);
  });
  // Has no handler of its own: its state is set by SetMindMapParams and read by GetMindMapParams.
  Chk_ShowNumber = new QCheckBox(Rect_Top);
  Chk_ShowNumber->setObjectName(QStringLiteral("Chk_ShowNumber"));
  Chk_ShowNumber->hide();

  Layout1 = new QWidget(Rect_Top);
  Layout1->setObjectName(QStringLiteral("Layout1"));
  auto* scaleRow = new QHBoxLayout(Layout1);
  scaleRow->setContentsMargins(0, 0, 0, 0);
  Btn_ScaleSubstract = ToolButton(Layout1, "Btn_ScaleSubstract", QStringLiteral("\u2212"));
  connect(Btn_ScaleSubstract, &QToolButton::clicked, this, [this] { ChangeScaleBy(-kScaleStep); });
  scaleRow->addWidget(Btn_ScaleSubstract);
  Txt_ScaleDisplay = new QLabel(QStringLiteral("100%"), Layout1);
  Txt_ScaleDisplay->setObjectName(QStringLiteral("Txt_ScaleDisplay"));
  scaleRow->addWidget(Txt_ScaleDisplay);
  Edt_ScaleDisplay = new QLineEdit(Layout1);
  Edt_ScaleDisplay->setObjectName(QStringLiteral("Edt_ScaleDisplay"));
  Edt_ScaleDisplay->setMaxLength(3);
  Edt_ScaleDisplay->hide();
  scaleRow->addWidget(Edt_ScaleDisplay);
  Btn_ScaleAdd = ToolButton(Layout1, "Btn_ScaleAdd", QStringLiteral("+"));
  connect(Btn_ScaleAdd, &QToolButton::clicked, this, [this] { ChangeScaleBy(kScaleStep); });
  scaleRow->addWidget(Btn_ScaleAdd);
  Layout1->hide();

  Btn_Trash = ToolButton(Rect_Top, "Btn_Trash", QString());
  Btn_Trash->setIcon(TrashIcon());
  Btn_Trash->setCheckable(true);
  // Listens to toggled rather than clicked, so the panel follows the button's state however it
  // changes.
  connect(Btn_Trash, &QToolButton::toggled, this, [this](bool AOn) { TrashCheckChanged(AOn); });
  row->addWidget(Btn_Trash);
  Rect_Spliter = new QWidget(Rect_Top);
  Rect_Spliter->setObjectName(QStringLiteral("Rect_Spliter"));
  Rect_Spliter->setFixedSize(1, 20);
  SetWindowFill(Rect_Spliter, kSpliterFill);
  row->addWidget(Rect_Spliter);
  // Takes up the spare width, which pushes the close button to the right end.
  row->addStretch(1);
  Btn_Close = ToolButton(Rect_Top, "Btn_Close", QStringLiteral("\u00D7"));
  connect(Btn_Close, &QToolButton::clicked, Act_Close, &QAction::trigger);
  row->addWidget(Btn_Close);

  connect(Act_ExportImage, &QAction::triggered, this, [this] {
    if (FPresenter != nullptr) FPresenter->ExportImage();
  });
  connect(Act_Close, &QAction::triggered, this, [this] {
    if (FPresenter == nullptr) return;
    // An exception must not escape into Qt's event handling, so a failed close ends here as a
    // message to the user.
    try {
      FPresenter->DoCloseEvent();
    } catch (const std::exception& error) {
      // The write-back failed: the map stays open with its edits.
      const auto* own = dynamic_cast<const Exception*>(&error);
      // The program's own exceptions carry a QString message; for other standard ones the what()
      // text is read as UTF-8.
      ShowError(own != nullptr ? own->Message() : QString::fromUtf8(error.what()));
    }
  });

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Act_NewChild = NodeAction("Act_NewChild", TMindMapAction::maNewChild);
  // Insert is bound to the action itself, whereas the shortcut texts passed to AddMenuItem below
  // are for display only.
  Act_NewChild->SetWinShortCut(static_cast<TShortCut>(VirtualKeyFromQt(Qt::Key_Insert)));
  Act_NewSibling = NodeAction("Act_NewSibling", TMindMapAction::maNewSibling);
  Act_NewChildModul = NodeAction("Act_NewChildModul", TMindMapAction::maNewChildModul);
  Act_NewSiblingModul = NodeAction("Act_NewSiblingModul", TMindMapAction::maNewSiblingModul);
  Act_Delete = NodeAction("Act_Delete", TMindMapAction::maDelete);
  Act_Copy = NodeAction("Act_Copy", TMindMapAction::maCopy);
  Act_Cut = NodeAction("Act_Cut", TMindMapAction::maCut);
  Act_PasteChild = NodeAction("Act_PasteChild", TMindMapAction::maPasteChild);
  // The calls fix the order of the menu, and each stores the shortcut text that InitTexts later
  // reads.
  AddMenuItem("Mu_NewChild", Act_NewChild, {});
  AddMenuItem("Mu_NewSilbing", Act_NewSibling, QStringLiteral("Enter"));
  AddMenuItem("Mu_NewChildModul", Act_NewChildModul, {});
  AddMenuItem("Mu_NewSilbingModul", Act_NewSiblingModul, {});
  PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Mu_Sp_New"));
  AddMenuItem("Mu_Delete", Act_Delete, QStringLiteral("Delete"));
  PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Mu_Sp_Delete"));
  AddMenuItem("Mu_Copy", Act_Copy, QStringLiteral("Ctrl+C"));
  AddMenuItem("Mu_Cut", Act_Cut, QStringLiteral("Ctrl+X"));
  PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Mu_Sp_Copy"));
  AddMenuItem("Mu_PasteChild", Act_PasteChild, QStringLiteral("Ctrl+V"));
  // What is allowed depends on the selection and the clipboard, so the states are worked out
  // afresh each time the menu opens.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { UpdateActionList(); });

  InitTexts();
  UpdateActionList();
}

TFrame_MindMap::~TFrame_MindMap() = default;

// Common look of the toolbar buttons: flat, 30 by 30 and without keyboard focus. The parent owns
// the button.
QToolButton* TFrame_MindMap::ToolButton(QWidget* AParent, const char* AName, const QString& AText) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setText(AText);
  button->setAutoRaise(true);
  button->setFixedSize(30, 30);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// The command is bound by value and the presenter is looked up on each trigger, so SetPresenter
// can exchange it without reconnecting.
TAcrossAction* TFrame_MindMap::NodeAction(const char* AName, TMindMapAction AAction) {
  auto* action = new TAcrossAction(this);
  action->setObjectName(QString::fromLatin1(AName));
  action->setProperty("Category", QStringLiteral("Node"));
  connect(action, &QAction::triggered, this, [this, AAction] {
    if (FPresenter != nullptr) FPresenter->ExecuteAction(AAction);
  });
  return action;
}

// The shortcut text is shown beside the caption; the key itself reaches the map.
void TFrame_MindMap::AddMenuItem(const char* AName, QAction* AAction, const QString& AShortcutText) {
  AAction->setProperty("ShortcutText", AShortcutText);
  PopupMenu1->addAction(AAction);
  AAction->setProperty("MenuItemName", QString::fromLatin1(AName));
}

// Rebuilds each caption from the message string and the stored shortcut text, not from the current
// caption, so a repeated call does not add the shortcut twice.
void TFrame_MindMap::InitTexts() {
  const TFeskMessageStrs& texts = MessageStrs();
  const auto caption = [&](QAction* AAction, M AID) {
    const QString shortcut = AAction->property("ShortcutText").toString();
    // The menu shows what follows the tab in its shortcut column: a caption with the text "Ctrl+C"
    // has it set apart on the right.
    AAction->setText(shortcut.isEmpty() ? texts[AID] : texts[AID] + QLatin1Char('\t') + shortcut);
  };
  caption(Act_NewChild, M::msgProjectNewChildPage);
  caption(Act_NewSibling, M::msgMindMapNewSiblingPage);
  caption(Act_NewChildModul, M::msgProjectNewChildModule);
  caption(Act_NewSiblingModul, M::msgMindMapNewSiblingModule);
  caption(Act_Delete, M::msgDelete);
  caption(Act_Copy, M::msgCopy);
  caption(Act_Cut, M::msgCut);
  caption(Act_PasteChild, M::msgMindMapPasteChild);
  Lab_BackgroundColor->setText(texts[M::msgBackColor]);
  Lab_theme->setText(texts[M::msgTheme]);
  Chk_Gradient->setText(texts[M::msgGradient]);
  Chk_ShowNumber->setText(texts[M::msgProjectPageShowNumber]);
  THintManager& hints = GetHintManager();
  hints.SetHint(Btn_ExportBitmap, texts[M::msgExportPictureCaption]);
  // The hint names what the next click will do, so it depends on whether the panel is open.
  hints.SetHint(Btn_Trash, texts[Btn_Trash->isChecked() ? M::msgProjectHidePageTrash : M::msgProjectShowPageTrash]);
  hints.SetHint(Btn_Close, texts[M::msgClose] + QStringLiteral(" (Esc)"));
}

// A presenter of another type becomes null in the cast, and the frame then behaves as if it had
// none.
void TFrame_MindMap::SetPresenter(mvp_single::IMVPPresenter* APresenter) {
  FPresenter = dynamic_cast<TMindMapPresenter*>(APresenter);
  const TFeskMessageStrs& texts = MessageStrs();
  // Clearing and refilling the list changes the current index; blocked signals keep those steps
  // from reaching the presenter as theme choices.
  const QSignalBlocker quiet(Cmb_Theme);
  Cmb_Theme->clear();
  // In the order of TWorkerTheme.
  Cmb_Theme->addItems({texts[M::msgColorBlue], texts[M::msgColorGreen], texts[M::msgColorYellow],
                       texts[M::msgColorRed], texts[M::msgColorGrey], texts[M::msgColorBlack]});
  // Only the box shows the first theme now; the presenter's own theme is not touched here.
  Cmb_Theme->setCurrentIndex(0);
  UpdateActionList();
}

TMindMapSettingParams TFrame_MindMap::GetMindMapParams() {
  TMindMapSettingParams params;
  // An empty box has index -1, which is raised to 0 so that the cast gives the first theme.
  params.Theme = static_cast<TWorkerTheme>(std::max(0, Cmb_Theme->currentIndex()));
  params.IsNodeGradient = Chk_Gradient->isChecked();
  params.IsShowNumber = Chk_ShowNumber->isChecked();
  return params;
}

// Signals are not blocked, so a theme or gradient that differs from the one shown is passed on to
// the presenter. The theme box must already be filled, or the index cannot be selected.
void TFrame_MindMap::SetMindMapParams(const TMindMapSettingParams& AParams) {
  Cmb_Theme->setCurrentIndex(static_cast<int>(AParams.Theme));
  Chk_Gradient->setChecked(AParams.IsNodeGradient);
  Chk_ShowNumber->setChecked(AParams.IsShowNumber);
}

void TFrame_MindMap::ShowError(const QString& AError) { TAlert::Ok(AError); }

void TFrame_MindMap::SetScaleLable() {
  const float scale = FPresenter != nullptr ? FPresenter->GetContentScale() : 1.0f;
  // Rounding matters because the scale is a float: 0.9f times 100 is about 89.999998, which a
  // plain cast would show as 89%. Without a presenter the label reads 100%.
  Txt_ScaleDisplay->setText(QString::number(static_cast<int>(RoundHalfEven(scale * 100.0))) + QLatin1Char('%'));
}

// The label is read back from the presenter instead of being computed here, so it shows the scale
// actually in force. No limit is applied to the sum at this point.
void TFrame_MindMap::ChangeScaleBy(float AStep) {
  if (FPresenter == nullptr) return;
  FPresenter->SetContentScale(FPresenter->GetContentScale() + AStep);
  SetScaleLable();
}

// Only colours the map area; the presenter is informed by the colour box's handler, not here.
void TFrame_MindMap::SetBackgroundColor(TAlphaColor AColor) { SetWindowFill(Rect_MindMap, AColor); }

void TFrame_MindMap::TrashCheckChanged(bool AChecked) {
  Rect_Trash->setVisible(AChecked);
  // The panel shares its parent with the map area, so it is brought to the front to lie over it.
  if (AChecked) Rect_Trash->raise();
  GetHintManager().SetHint(
      Btn_Trash, MessageStrs()[AChecked ? M::msgProjectHidePageTrash : M::msgProjectShowPageTrash]);
}

// Sets which node actions can be triggered. It runs at construction, when a presenter is set and
// when the menu is about to open; with no presenter each test fails and the actions are greyed
// out.
void TFrame_MindMap::UpdateActionList() {
  const auto can = [this](TMindMapAction AAction) {
    return FPresenter != nullptr && FPresenter->CanExecuteAction(AAction);
  };
  Act_NewChild->setEnabled(can(TMindMapAction::maNewChild));
  Act_NewSibling->setEnabled(can(TMindMapAction::maNewSibling));
  Act_Delete->setEnabled(can(TMindMapAction::maDelete));
  Act_Copy->setEnabled(can(TMindMapAction::maCopy));
  Act_Cut->setEnabled(can(TMindMapAction::maCut));
  Act_PasteChild->setEnabled(can(TMindMapAction::maPasteChild));
  // The module actions copy the state of their page counterparts, because the worker's
  // CanExecuteAction applies the same test to both. They must therefore be set after them.
  Act_NewChildModul->setEnabled(Act_NewChild->isEnabled());
  Act_NewSiblingModul->setEnabled(Act_NewSibling->isEnabled());
}

}  // namespace tavlo::mindmap
