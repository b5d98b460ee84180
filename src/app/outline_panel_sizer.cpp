/*
 * Keeps the outline panel's height in step with its column. Apply turns a size state into pixels,
 * resizes the panel, refreshes the button pictures and hints, and stores the state in the main
 * view settings, from which RightPanelResized reads it back. Releasing the splitter stores a new
 * share there, while a click on the layout button goes through the tree's expand state. Both
 * arrive through the event filter installed in the constructor.
 */
#include "app/outline_panel_sizer.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "editor/overlays/outline_tree.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/hint_manager.h"
#include "toolkit/splitter.h"

namespace tavlo::app {

namespace {

constexpr float kDefaultRatio = 0.3f;

// A picture glyph filling the button's image control; clicks pass to the button.
void Dress(QWidget* AImage, const QString& AGlyph) {
  // findChild gives null when the button has no picture of that name; UpdateButtons skips such a
  // picture too.
  if (AImage == nullptr) return;
  auto* glyph = new QLabel(AGlyph, AImage);
  glyph->setObjectName(AImage->objectName() + QStringLiteral("_Glyph"));
  glyph->setAlignment(Qt::AlignCenter);
  glyph->setStyleSheet(QStringLiteral("color: #404040;"));
  auto* layout = new QVBoxLayout(AImage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(glyph);
  AImage->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

TOutlinePanelSizer::TOutlinePanelSizer(QWidget* ARightPanel, QWidget* APanel, TLSSplitter* ASplitter,
                                       TOutlineTreeView* ATree, QWidget* ALayoutButton)
    : QObject(ARightPanel),
      FRightPanel(ARightPanel),
      FPanel(APanel),
      FSplitter(ASplitter),
      FTree(ATree),
      FLayoutButton(ALayoutButton) {
  if (FSplitter != nullptr) FSplitter->installEventFilter(this);
  if (FLayoutButton != nullptr) {
    FImgMax = FLayoutButton->findChild<QWidget*>(QStringLiteral("Img_Max"));
    FImgRestore = FLayoutButton->findChild<QWidget*>(QStringLiteral("Img_Restore"));
    // The outline shrinks to give the property panel the column: the picture
    // points the way the property panel grows.
    Dress(FImgMax, QStringLiteral("\u25BE"));
    Dress(FImgRestore, QStringLiteral("\u25B4"));
    FLayoutButton->setCursor(Qt::PointingHandCursor);
    FLayoutButton->installEventFilter(this);
  }
}

void TOutlinePanelSizer::Apply(TLibsExpandState AState) {
  if (FPanel == nullptr || FRightPanel == nullptr) return;
  TMainLayoutData& view = GetAppOption().MainView();
  const int whole = FRightPanel->height();
  int height = 0;
  switch (AState) {
    case TLibsExpandState::esMax:
      height = whole;
      break;
    case TLibsExpandState::esMin:
      height = 0;
      break;
    case TLibsExpandState::esNormal: {
      float ratio = view.OutlinePanelHeightRadio;
      // Written as a negation so that a NaN share falls back to the default along with zero and
      // negative ones.
      if (!(ratio > 0.0f)) {
        view.OutlinePanelUseDefaultHeight = true;
        ratio = kDefaultRatio;
      }
      height = static_cast<int>(std::lround(static_cast<double>(whole) * ratio));
      // While the default height is in use the panel gets at least 200 pixels: in a column of 500
      // the share 0.3 gives 150, raised to 200; in one of 1000 it gives 300, which stays.
      if (view.OutlinePanelUseDefaultHeight) height = std::max(kDefaultMinHeight, height);
      break;
    }
  }
  if (FPanel->height() != height) FPanel->resize(FPanel->width(), height);
  UpdateButtons(AState);
  view.OutlinePanelExpandState = AState;
}

void TOutlinePanelSizer::ApplyStored() {
  const TLibsExpandState stored = GetAppOption().MainView().OutlinePanelExpandState;
  if (FTree != nullptr) {
    FTree->SetExpandState(stored);
  } else {
    Apply(stored);
  }
}

void TOutlinePanelSizer::RightPanelResized() {
  if (FRightPanel == nullptr) return;
  if (FSplitter != nullptr) {
    // A column of 800 with a splitter 6 high gives a limit of 800 - 6 - 56 = 738.
    FSplitter->SetMaxSize(FRightPanel->height() - FSplitter->height() - kSplitterReserve);
    FSplitter->SetMinSize(kSplitterMin);
  }
  Apply(GetAppOption().MainView().OutlinePanelExpandState);
}

void TOutlinePanelSizer::UpdateButtons(TLibsExpandState AState) {
  if (FImgRestore != nullptr) FImgRestore->setVisible(AState == TLibsExpandState::esMin);
  // Maximised shows neither picture, since the restore picture belongs to the minimised state.
  if (FImgMax != nullptr) FImgMax->setVisible(AState == TLibsExpandState::esNormal);
  const TFeskMessageStrs& texts = MessageStrs();
  THintManager& hints = GetHintManager();
  const bool normal = AState == TLibsExpandState::esNormal;
  if (FLayoutButton != nullptr) {
    hints.SetHint(FLayoutButton, texts[normal ? TFeskMessageID::msgMaximize : TFeskMessageID::msgRestore]);
  }
  QWidget* icon = FTree != nullptr ? FTree->GetExpandIcon() : nullptr;
  if (icon != nullptr && AState != TLibsExpandState::esMin) {
    hints.SetHint(icon, texts[normal ? TFeskMessageID::msgMaximize : TFeskMessageID::msgRestore]);
  }
}

void TOutlinePanelSizer::SplitterReleased() {
  if (FPanel == nullptr || FRightPanel == nullptr) return;
  TMainLayoutData& view = GetAppOption().MainView();
  // A collapsed panel keeps the last share, so that restoring has a height to return to; otherwise
  // 240 of 800 stores 0.3.
  if (FPanel->height() != 0 && FRightPanel->height() > 0) {
    view.OutlinePanelHeightRadio = static_cast<float>(FPanel->height()) / static_cast<float>(FRightPanel->height());
  }
  // From here on the dragged share holds as it is, even below the default minimum.
  view.OutlinePanelUseDefaultHeight = false;
}

void TOutlinePanelSizer::LayoutButtonClicked() {
  if (FTree == nullptr) return;
  // A maximised panel is minimised as well; it does not pass through normal.
  FTree->SetExpandState(FTree->ExpandState() == TLibsExpandState::esMin ? TLibsExpandState::esNormal
                                                                          : TLibsExpandState::esMin);
}

bool TOutlinePanelSizer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == FSplitter) {
      SplitterReleased();
    } else if (watched == FLayoutButton &&
               FLayoutButton->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      LayoutButtonClicked();
    }
  }
  // The event still reaches the watched widget, as the filter only observes it.
  return QObject::eventFilter(watched, event);
}

}  // namespace tavlo::app
