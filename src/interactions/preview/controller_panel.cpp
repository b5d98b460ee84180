/*
 * Builds the preview's side panel and ties its controls to the application's stored options. A
 * control writes its option first and then, for most of them, raises the run-configuration event,
 * so a listener can read the new state from the options. The option rows are stacked in list
 * order, with hidden ones left out, and the page tree takes the height below them. The tree comes
 * from a registered factory, which has to be in place before a project manager is set. A kept
 * panel is cleared with ResetForReuse and then needs its callbacks and its project manager again.
 */
#include "interactions/preview/controller_panel.h"

#include "properties/combo_color_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVariantAnimation>

#include "core/enum_names.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/runtime_options.h"
#include "platform/run_clock.h"
#include "properties/combo_color_box.h"
#include "properties/percent_combo_edit.h"

namespace tavlo {

namespace {

// A static inside a function is made on first use, so a factory can be registered during static
// initialisation whatever the order of the units.
TPreviewPageTreeFactory& PanelTreeFactory() {
  static TPreviewPageTreeFactory factory;
  return factory;
}

constexpr int kPanelPad = 10;
constexpr int kCheckHeight = 19;
constexpr int kCheckMargin = 8;
constexpr int kComboRowHeight = 22;
constexpr int kTitleHeight = 80;

bool IsMobile(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}

QString Text(TFeskMessageID id) { return MessageStrs()[id]; }

}  // namespace

// A later registration replaces the factory for trees made from then on; a panel's existing tree
// stays.
void RegisterPreviewPageTreeFactory(TPreviewPageTreeFactory AFactory) { PanelTreeFactory() = std::move(AFactory); }

const QList<TAlphaColor>& TFrame_PreviewControllerPanel::SwatchColors() {
  static const QList<TAlphaColor> colors{0xFFFFFFFF, 0xFFE0E0E0, 0xFFC4C4C4, 0xFF808080, 0xFF606060, 0xFF000000};
  return colors;
}

TFrame_PreviewControllerPanel::TFrame_PreviewControllerPanel(QWidget* AParent) : QFrame(AParent) {
  setObjectName(QStringLiteral("Frame_PreviewControllerPanel"));
  // Painted here, not by a style sheet: a style sheet makes every move into
  // the next preview's controller polish the whole panel again.
  resize(kWidth, height());
  // Has to come before the controls are made, because they take their first values from the
  // options.
  ApplyOptionFixes();
  TPreviewData& option = GetAppOption().Preview();

  btn_HideList = new QToolButton(this);
  btn_HideList->setObjectName(QStringLiteral("btn_HideList"));
  btn_HideList->setText(QStringLiteral("\u00AB"));
  btn_HideList->setGeometry(kWidth - 40, 8, 32, 32);
  btn_HideList->setAutoRaise(true);
  connect(btn_HideList, &QToolButton::clicked, this, [this] { SetControllerPanelVisible(false); });
  Lab_ProjectTitle = new QLabel(this);
  Lab_ProjectTitle->setObjectName(QStringLiteral("Lab_ProjectTitle"));
  // Plain text keeps a title that contains markup characters from being shown as rich text.
  Lab_ProjectTitle->setTextFormat(Qt::PlainText);
  QFont bold = Lab_ProjectTitle->font();
  bold.setBold(true);
  Lab_ProjectTitle->setFont(bold);
  Lab_ProjectTitle->setGeometry(kPanelPad, 20, kWidth - 60, 20);
  Lab_Page = new QLabel(this);
  Lab_Page->setObjectName(QStringLiteral("Lab_Page"));
  Lab_Page->setTextFormat(Qt::PlainText);
  Lab_Page->setGeometry(kPanelPad, 46, kWidth - 2 * kPanelPad, 20);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setGeometry(0, kTitleHeight - 1, kWidth, 1);

  Lay_option = new QWidget(this);
  Lay_option->setObjectName(QStringLiteral("Lay_option"));
  auto* zoomRow = new QWidget(Lay_option);
  zoomRow->setObjectName(QStringLiteral("Lay_Zoom"));
  zoomRow->resize(kWidth - 2 * kPanelPad, 24);
  FZoomComboEdit = new TPercentComboEdit(zoomRow);
  FZoomComboEdit->setObjectName(QStringLiteral("FZoomComboEdit"));
  FZoomComboEdit->setGeometry(0, 0, zoomRow->width() - 52, 24);
  FZoomComboEdit->OnChangeProc = [this](int value) {
    // The whole percent becomes a scale, 125 giving 1.25, and a scale equal to the stored one is
    // not announced again.
    const float s = static_cast<float>(value) / 100.0f;
    if (s != GetAppOption().Preview().PreviewScale) {
      GetAppOption().Preview().PreviewScale = s;
      if (FOnZoomChange) FOnZoomChange(FZoomComboEdit, s);
    }
  };
  Btn_Fit = new QToolButton(zoomRow);
  Btn_Fit->setObjectName(QStringLiteral("Btn_Fit"));
  Btn_Fit->setText(QStringLiteral("1:1"));
  Btn_Fit->setToolTip(Text(TFeskMessageID::msgPreviewZoomModeOriginalSize));
  Btn_Fit->setGeometry(zoomRow->width() - 50, 0, 24, 24);
  connect(Btn_Fit, &QToolButton::clicked, this, [this] {
    FZoomComboEdit->SetValue(100);
    // The scale is stored here too, so it is 1 whatever the edit reports, and the
    // run-configuration event follows even if the zoom was 100 already.
    GetAppOption().Preview().PreviewScale = 1;
    RunConfigChange();
  });
  Btn_switch = new QToolButton(zoomRow);
  Btn_switch->setObjectName(QStringLiteral("Btn_switch"));
  Btn_switch->setGeometry(zoomRow->width() - 24, 0, 24, 24);
  connect(Btn_switch, &QToolButton::clicked, this, [this] {
    GetAppOption().Preview().IsPreviewSwitchPanel = !GetAppOption().Preview().IsPreviewSwitchPanel;
    ApplySwitch();
  });
  // The zoom row must stay first in the list, because the folded panel places just the front row.
  FRows << zoomRow;

  // The checks get their values here and their handlers further down, so filling them neither
  // writes an option nor raises an event.
  Chk_ShowLinks = AddCheck("Chk_ShowLinks", Text(TFeskMessageID::msgPreviewAlwayDisplayLink),
                           option.IsPreviewDisplayLinkArea);
  Chk_ShowLinksWhenHovered = AddCheck("Chk_ShowLinksWhenHovered",
                                      Text(TFeskMessageID::msgPreviewDisplayLinkWhenMouseOver),
                                      option.IsPreviewLinkAreaWhenHover);
  Chk_HintLinks = AddCheck("Chk_HintLinks", Text(TFeskMessageID::msgPreviewHintLinks), option.IsHintLinksWhenClick);
  Chk_ShowRemarkFlag = AddCheck("Chk_ShowRemarkFlag", Text(TFeskMessageID::msgPreviewDisplayRemarkFlag),
                                option.IsShowRemarkFlag);
  Chk_ShowRemark = AddCheck("Chk_ShowRemark", Text(TFeskMessageID::msgPreviewDisplayRemarkWhenMouseOver),
                            option.IsPreviewDisplayRemark);
  Chk_ShowCommentComs = AddCheck("Chk_ShowCommentComs", Text(TFeskMessageID::msgPreviewDisplayMarkupCom),
                                 option.IsPreviewDisplayCommentComs);
  Chk_ScrollComments = AddCheck("Chk_ScrollComments", Text(TFeskMessageID::msgPreviewScrollComments),
                                option.IsScrollComments);
  Chk_ShowAllPages = AddCheck("Chk_ShowAllPages", Text(TFeskMessageID::msgExportHtmlShowAllPages),
                              GetAppOption().ExportData().IsHtmlShowAllPageNode);

  // Each call appends its row to the list, so the order of the calls is the order on the panel.
  const auto combo = [this](const char* rowName, const char* comboName) {
    auto* row = new QWidget(Lay_option);
    row->setObjectName(QString::fromLatin1(rowName));
    row->resize(kWidth - 2 * kPanelPad, kComboRowHeight);
    auto* box = new QComboBox(row);
    box->setObjectName(QString::fromLatin1(comboName));
    box->setGeometry(0, 0, row->width(), kComboRowHeight);
    FRows << row;
    return std::pair{row, box};
  };
  std::tie(Lay_OS, Cmb_OS) = combo("Lay_OS", "Cmb_OS");
  // The index is cast to TShellOS, so the items have to keep that enum's order. This box gets its
  // handler only in InitSelectShellOS.
  Cmb_OS->addItems({QStringLiteral("iOS"), QStringLiteral("Android")});
  std::tie(Lay_DrawMode, Cmb_ShellDrawMode) = combo("Lay_DrawMode", "Cmb_ShellDrawMode");
  // These items follow the order of TShellDrawMode, whose value is the index. The stored index is
  // selected before the handler is connected and so raises nothing.
  Cmb_ShellDrawMode->addItems({Text(TFeskMessageID::msgPreviewPhoneTypeSimulation),
                               Text(TFeskMessageID::msgPreviewPhoneTypeWireframe), Text(TFeskMessageID::msgNone)});
  Cmb_ShellDrawMode->setCurrentIndex(Ord(option.PreviewShellDrawMode));
  connect(Cmb_ShellDrawMode, &QComboBox::currentIndexChanged, this, [this](int index) {
    GetAppOption().Preview().PreviewShellDrawMode = static_cast<TShellDrawMode>(index);
    RunConfigChange();
  });

  Lay_colorList = new QWidget(Lay_option);
  Lay_colorList->setObjectName(QStringLiteral("Lay_colorList"));
  Lay_colorList->resize(kWidth - 2 * kPanelPad, 16);
  int swatchX = 0;
  for (const TAlphaColor color : SwatchColors()) {
    auto* swatch = new QToolButton(Lay_colorList);
    swatch->setGeometry(swatchX, 0, 16, 16);
    // The mask drops the alpha byte and the zero padding keeps six digits, so 0xFF000000 becomes
    // 000000 and not a single 0.
    swatch->setStyleSheet(QStringLiteral("background: #%1; border: 1px solid #A0A0A0;")
                              .arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    // The box raises its change, and with it the run configuration's, only
    // when the colour differs.
    connect(swatch, &QToolButton::clicked, this, [this, color] {
      GetAppOption().Preview().PreviewBackgroundColor = color;
      LsComboColorBox1->SetColor(color);
    });
    Swatches << swatch;
    swatchX += 20;
  }
  LsComboColorBox1 = new TLsComboColorBox(Lay_colorList);
  LsComboColorBox1->setObjectName(QStringLiteral("LsComboColorBox1"));
  LsComboColorBox1->setGeometry(swatchX, 0, 57, 16);
  LsComboColorBox1->SetIsUseGradient(false);
  LsComboColorBox1->SetIsUseAlpha(false);
  LsComboColorBox1->SetShowRecentColors(false);
  LsComboColorBox1->SetShowFavoriteolors(false);
  LsComboColorBox1->SetShowPicker(false);
  LsComboColorBox1->SetShowArrow(true);
  // The stored colour goes in before OnChanged is set, so building the panel does not announce a
  // colour change.
  LsComboColorBox1->SetColor(option.PreviewBackgroundColor);
  LsComboColorBox1->OnChanged = [this](QObject*) {
    GetAppOption().Preview().PreviewBackgroundColor = LsComboColorBox1->Color();
    RunConfigChange();
  };
  FRows << Lay_colorList;

  Lay_Project = new QWidget(this);
  Lay_Project->setObjectName(QStringLiteral("Lay_Project"));

  // The option is written before the event, so listeners never read the old value. The writer is
  // captured by copy, because the reference parameter ends with this call while the connection
  // lives on. A false raise only stores the value.
  const auto bindCheck = [this](QCheckBox* box, const std::function<void(bool)>& write, bool raise) {
    connect(box, &QCheckBox::toggled, this, [this, write, raise](bool on) {
      write(on);
      if (raise) RunConfigChange();
    });
  };
  bindCheck(Chk_ShowLinks, [this](bool on) {
    GetAppOption().Preview().IsPreviewDisplayLinkArea = on;
    // Showing links at all times includes showing them on hover. If the hover box was off, its own
    // handler runs inside this one and raises the event first, so listeners are called twice for
    // one click; the link option is already stored by then.
    if (on) Chk_ShowLinksWhenHovered->setChecked(true);
    UpdateEnabledStates();
  }, true);
  bindCheck(Chk_ShowLinksWhenHovered, [](bool on) { GetAppOption().Preview().IsPreviewLinkAreaWhenHover = on; }, true);
  bindCheck(Chk_HintLinks, [](bool on) { GetAppOption().Preview().IsHintLinksWhenClick = on; }, false);
  bindCheck(Chk_ShowRemarkFlag, [](bool on) { GetAppOption().Preview().IsShowRemarkFlag = on; }, true);
  bindCheck(Chk_ShowRemark, [](bool on) { GetAppOption().Preview().IsPreviewDisplayRemark = on; }, true);
  bindCheck(Chk_ShowCommentComs, [this](bool on) {
    GetAppOption().Preview().IsPreviewDisplayCommentComs = on;
    UpdateEnabledStates();
  }, true);
  bindCheck(Chk_ScrollComments, [](bool on) { GetAppOption().Preview().IsScrollComments = on; }, true);
  bindCheck(Chk_ShowAllPages, [this](bool on) {
    GetAppOption().ExportData().IsHtmlShowAllPageNode = on;
    // This option belongs to the export data and affects the tree, which is filled again in place
    // of a run-configuration event.
    LoadTree();
  }, false);

  FFloatAni = new QVariantAnimation(this);
  FFloatAni->setDuration(kSlideMs);
  connect(FFloatAni, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    move(value.toInt(), y());
    if (FOnPositionChange) FOnPositionChange(QPointF(pos()));
  });
  // Finished comes only when a slide reaches its end, not when it is stopped, so the panel is
  // hidden after it has left completely and an interrupted slide does not hide it.
  connect(FFloatAni, &QVariantAnimation::finished, this, [this] {
    setVisible(x() == 0);
    if (FOnPositionChange) FOnPositionChange(QPointF(x(), 0));
  });
  UpdateEnabledStates();
  // Does the first layout through ApplySwitch, so it has to follow the last row and the tree's
  // container.
  SetFeskPlatform(FPlatform);
}

TFrame_PreviewControllerPanel::~TFrame_PreviewControllerPanel() = default;

void TFrame_PreviewControllerPanel::ApplyOptionFixes() {
  TPreviewData& option = GetAppOption().Preview();
  // The flag makes this a one-time correction: once it is set, the user's own choice for the link
  // hints is kept.
  if (!option.IsCorrectDisplayLinkArea) {
    option.IsHintLinksWhenClick = false;
    option.IsCorrectDisplayLinkArea = true;
  }
  // No flag guards this replacement, so it is repeated whenever a panel is made or reused. The new
  // colour is one of the swatches, the old one is not.
  if (option.PreviewBackgroundColor == 0xFF707070) option.PreviewBackgroundColor = 0xFFC4C4C4;
}

void TFrame_PreviewControllerPanel::ResetForReuse() {
  // The callbacks go first, so that nothing done below reaches the panel's previous user.
  FOnRunConfigChange = nullptr;
  FOnProjectTreeLoaded = nullptr;
  FOnPositionChange = nullptr;
  FOnOpenPageChange = nullptr;
  FOnZoomChange = nullptr;
  FOnRefreshZoomIndex = nullptr;
  FOnSwitchShow = nullptr;
  // Stopping raises no finished signal, so the position is set directly further down.
  FFloatAni->stop();
  // Lets go of a button that was still pressed when the panel was put away.
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) button->setDown(false);
  // The tree is emptied but kept, along with the manager it was made for; SetProjectManager
  // compares that manager to decide whether the tree can serve again.
  if (FTree) FTree->Unload();
  FProjectManager = nullptr;
  FPage = nullptr;
  move(0, 0);
  ApplyOptionFixes();
  const TPreviewData& option = GetAppOption().Preview();
  const std::pair<QCheckBox*, bool> checks[] = {
      {Chk_ShowLinks, option.IsPreviewDisplayLinkArea},
      {Chk_ShowLinksWhenHovered, option.IsPreviewLinkAreaWhenHover},
      {Chk_HintLinks, option.IsHintLinksWhenClick},
      {Chk_ShowRemarkFlag, option.IsShowRemarkFlag},
      {Chk_ShowRemark, option.IsPreviewDisplayRemark},
      {Chk_ShowCommentComs, option.IsPreviewDisplayCommentComs},
      {Chk_ScrollComments, option.IsScrollComments},
      {Chk_ShowAllPages, GetAppOption().ExportData().IsHtmlShowAllPageNode},
  };
  for (const auto& [box, value] : checks) {
    // Without the blocker each changed box would write its option again and raise events while the
    // others still show old values.
    const QSignalBlocker quiet(box);
    box->setChecked(value);
  }
  {
    const QSignalBlocker quiet(Cmb_ShellDrawMode);
    Cmb_ShellDrawMode->setCurrentIndex(Ord(option.PreviewShellDrawMode));
  }
  // The colour box reports through a plain callback, which a signal blocker does not stop, so the
  // callback is taken out for the assignment and put back.
  const auto changed = std::exchange(LsComboColorBox1->OnChanged, nullptr);
  LsComboColorBox1->SetColor(option.PreviewBackgroundColor);
  LsComboColorBox1->OnChanged = changed;
  // The blocked handlers did not refresh the enabled states, so it is done here.
  UpdateEnabledStates();
}

QCheckBox* TFrame_PreviewControllerPanel::AddCheck(const char* AName, const QString& ACaption, bool AValue) {
  auto* box = new QCheckBox(ACaption, Lay_option);
  box->setObjectName(QString::fromLatin1(AName));
  box->resize(kWidth - 2 * kPanelPad, kCheckHeight);
  box->setChecked(AValue);
  // A click on a check leaves the keyboard focus where it was.
  box->setFocusPolicy(Qt::NoFocus);
  FRows << box;
  return box;
}

void TFrame_PreviewControllerPanel::RunConfigChange() {
  if (FOnRunConfigChange) FOnRunConfigChange();
}

void TFrame_PreviewControllerPanel::UpdateEnabledStates() {
  // The states come from the options and not from the boxes, so this must run after an option is
  // written. Scrolling comments needs both visible comments and a mobile or pad platform.
  const TPreviewData& option = GetAppOption().Preview();
  Chk_HintLinks->setEnabled(!option.IsPreviewDisplayLinkArea);
  Chk_ShowLinksWhenHovered->setEnabled(!option.IsPreviewDisplayLinkArea);
  Chk_ScrollComments->setEnabled(option.IsPreviewDisplayCommentComs && IsMobile(FPlatform));
}

void TFrame_PreviewControllerPanel::Restack() {
  int y = kPanelPad;
  for (QWidget* row : FRows) {
    // isHidden is true only for rows hidden themselves, so the stacking also works while the panel
    // is not on screen, as during construction; isVisible would drop every row then.
    if (row->isHidden()) continue;
    row->move(0, y);
    // The zoom row starts at 10 and is 24 high, so with the gap of 8 the next row starts at 42,
    // and a check there puts the following one at 69.
    y += row->height() + kCheckMargin;
  }
  Lay_option->resize(kWidth - 2 * kPanelPad, y);
}

void TFrame_PreviewControllerPanel::ApplySwitch() {
  const bool fewer = GetAppOption().Preview().IsPreviewSwitchPanel;
  if (fewer) {
    FRows.front()->move(0, kPanelPad);
    Lay_option->resize(kWidth - 2 * kPanelPad, 38);
  } else {
    Restack();
  }
  Btn_switch->setText(fewer ? QStringLiteral("\u02C5") : QStringLiteral("\u02C4"));
  Btn_switch->setToolTip(Text(fewer ? TFeskMessageID::msgPreviewSwitchMoreOption
                                    : TFeskMessageID::msgPreviewSwitchBaseOption));
  // The panel's own size has not changed, so Qt sends no event; the direct call fits the project
  // area to the new option height, and the null keeps the base class out of it.
  resizeEvent(nullptr);
}

void TFrame_PreviewControllerPanel::resizeEvent(QResizeEvent* event) {
  if (event != nullptr) QFrame::resizeEvent(event);
  Lay_option->setGeometry(kPanelPad, kTitleHeight, kWidth - 2 * kPanelPad, Lay_option->height());
  // The option area clips its rows.
  Lay_option->setMask(QRegion(0, 0, Lay_option->width(), Lay_option->height()));
  const int top = Lay_option->y() + Lay_option->height();
  // With a panel 600 high and options 300 high, top is 380, so the area starts at 385 and is 210
  // high, which leaves 5 pixels above and below. A panel too short for the options gives height 0,
  // not a negative one.
  Lay_Project->setGeometry(5, top + 5, kWidth - 10, std::max(0, height() - top - 10));
  if (FTree) FTree->Widget()->setGeometry(0, 0, Lay_Project->width(), Lay_Project->height());
}

void TFrame_PreviewControllerPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xF2, 0xF2, 0xF2));
  painter.fillRect(QRect(width() - 1, 0, 1, height()), QColor(0xB4, 0xB4, 0xB4));
}

void TFrame_PreviewControllerPanel::SetProjectName(const QString& AName) { Lab_ProjectTitle->setText(AName); }

void TFrame_PreviewControllerPanel::SetPageName(const QString& AName) { Lab_Page->setText(AName); }

void TFrame_PreviewControllerPanel::LoadTree() {
  if (!FTree) return;
  FTree->Load(GetAppOption().ExportData().IsHtmlShowAllPageNode);
  // The tree has just been filled, so the current page is selected again. The event comes last and
  // hands out a tree that is filled and has its selection.
  if (FPage != nullptr) FTree->SelectPage(FPage);
  if (FOnProjectTreeLoaded) FOnProjectTreeLoaded(FTree.get());
}

void TFrame_PreviewControllerPanel::SetProjectManager(TProjectManager* AManager) {
  FProjectManager = AManager;
  // Making a tree widget costs more than filling one: a kept panel's tree
  // serves the same project again and is filled anew below.
  if (FTree && (FTreeManager == nullptr || FTreeManager != AManager)) {
    // The widget is fetched before the tree object goes, since it is deleted separately and could
    // not be asked for afterwards.
    QWidget* tree = FTree->Widget();
    FTree.reset();
    delete tree;
  }
  // Without a manager or a factory there is no tree, and LoadTree then returns without raising the
  // loaded event.
  if (!FTree && AManager != nullptr && PanelTreeFactory()) {
    FTree = PanelTreeFactory()(Lay_Project, AManager);
    FTreeManager = AManager;
    if (FTree) {
      FTree->OnPageClick = [this](TFeskPage* page) {
        if (page != nullptr && FOnOpenPageChange) FOnOpenPageChange(page);
      };
      // A child added to a parent already on screen stays hidden until it is shown, and the layout
      // call gives it its size.
      FTree->Widget()->show();
      resizeEvent(nullptr);
    }
  }
  LoadTree();
}

void TFrame_PreviewControllerPanel::SelectPage(TFeskPage* APage) {
  // A null page is remembered as no page, so a later reload selects nothing, while the label and
  // the tree keep what they show.
  FPage = APage;
  if (APage == nullptr) return;
  Lab_Page->setText(APage->Title());
  if (FTree) FTree->SelectPage(APage);
}

void TFrame_PreviewControllerPanel::SetFeskPlatform(TFeskPlatform APlatform) {
  FPlatform = APlatform;
  const bool mobile = IsMobile(APlatform);
  // Visibility is settled before ApplySwitch at the end, because the stacking skips hidden rows.
  Lay_OS->setVisible(mobile);
  Lay_DrawMode->setVisible(mobile);
  Lay_colorList->setVisible(APlatform != TFeskPlatform::MtBlank);
  UpdateEnabledStates();
  ApplySwitch();
}

void TFrame_PreviewControllerPanel::SetDefaultZoomList() { SetZoomValue(GetAppOption().Preview().PreviewScale); }

void TFrame_PreviewControllerPanel::SetZoomValue(float AValue) {
  FZoomValue = AValue;
  // Rounding keeps the nearest percent: 0.667 shows as 67, where a plain cast would give 66. The
  // refresh event still gets the unrounded scale.
  FZoomComboEdit->SetValue(static_cast<int>(std::lround(AValue * 100.0f)));
  if (FOnRefreshZoomIndex) FOnRefreshZoomIndex(AValue);
}

void TFrame_PreviewControllerPanel::SetShellOS(TShellOS AValue) { Cmb_OS->setCurrentIndex(Ord(AValue)); }

void TFrame_PreviewControllerPanel::InitSelectShellOS() {
  if (FProjectManager == nullptr) return;
  int index = Ord(GetAppOption().Preview().PreviewShellOS);
  // On mobile and pad the document's own setting wins over the stored option; without a document
  // the option is used.
  if (IsMobile(FPlatform) && FProjectManager->GetDocument() != nullptr) {
    index = Ord(FProjectManager->GetDocument()->PreviewParam().ShellOS());
  }
  // Dropping the earlier connection keeps repeated calls from piling up handlers, and the index
  // may differ from the stored option without a stale handler seeing it.
  disconnect(Cmb_OS, &QComboBox::currentIndexChanged, this, nullptr);
  connect(Cmb_OS, &QComboBox::currentIndexChanged, this, [this](int i) {
    GetAppOption().Preview().PreviewShellOS = static_cast<TShellOS>(i);
    TAppRuntimeOptions::SetProperties(QStringLiteral("previewAppOS"), i);
    RunConfigChange();
  });
  // QComboBox signals only a real change, so an equal index needs the handler's steps done by
  // hand. Either branch stores the choice and raises one run-configuration event.
  if (Cmb_OS->currentIndex() == index) {
    // The handler runs also when the index stays.
    GetAppOption().Preview().PreviewShellOS = static_cast<TShellOS>(index);
    TAppRuntimeOptions::SetProperties(QStringLiteral("previewAppOS"), index);
    RunConfigChange();
  } else {
    Cmb_OS->setCurrentIndex(index);
  }
}

void TFrame_PreviewControllerPanel::SetControllerPanelVisible(bool AVisible) {
  FFloatAni->stop();
  // Starting from the present x lets a slide be reversed halfway without a jump; the end is 0 or
  // one full width to the left.
  FFloatAni->setStartValue(x());
  FFloatAni->setEndValue(AVisible ? 0 : -width());
  // Listeners hear of the switch before the slide starts, and then follow it through the position
  // events.
  if (FOnSwitchShow) FOnSwitchShow(this, AVisible);
  platform::StartRunAnimation(FFloatAni);
}

bool TFrame_PreviewControllerPanel::GetIsShowLinkHotArea() const { return Chk_ShowLinks->isChecked(); }
bool TFrame_PreviewControllerPanel::GetIsShowLinkHotAreaWihthHover() const {
  return Chk_ShowLinksWhenHovered->isChecked();
}
bool TFrame_PreviewControllerPanel::GetIsShowRemarkWithHover() const { return Chk_ShowRemark->isChecked(); }
bool TFrame_PreviewControllerPanel::GetIsShowCommentComs() const { return Chk_ShowCommentComs->isChecked(); }
// An empty selection has index -1, which is raised to 0 so that the cast gives the first value.
TShellOS TFrame_PreviewControllerPanel::GetShellOS() const { return static_cast<TShellOS>(std::max(0, Cmb_OS->currentIndex())); }
TShellDrawMode TFrame_PreviewControllerPanel::GetShellDrawMode() const {
  return static_cast<TShellDrawMode>(std::max(0, Cmb_ShellDrawMode->currentIndex()));
}
float TFrame_PreviewControllerPanel::GetZoomScale() const {
  return static_cast<float>(FZoomComboEdit->GetValue()) / 100.0f;
}

}  // namespace tavlo
