#pragma once

#include <QObject>
#include <QPointer>

#include "foundation/option_types.h"

class QWidget;

namespace tavlo {

class TLSSplitter;
class TOutlineTreeView;

namespace app {

// The outline panel's height in the right column: its size state (normal,
// minimised, maximised), the share of the column it takes, kept in the settings
// and applied again whenever the column changes size, and the maximise/restore
// button in the property panel's title that minimises it.
class TOutlinePanelSizer : public QObject {
  Q_OBJECT
 public:
  // ARightPanel holds APanel (the outline's host), ASplitter above it and the
  // property title's button ALayoutButton with its Img_Max and Img_Restore.
  TOutlinePanelSizer(QWidget* ARightPanel, QWidget* APanel, TLSSplitter* ASplitter, TOutlineTreeView* ATree,
                     QWidget* ALayoutButton);

  // Sizes the panel for the state and stores the state.
  void Apply(TLibsExpandState AState);
  // The stored state, applied through the tree so that its pictures follow.
  void ApplyStored();
  // The column changed size: new splitter limits, the stored state again.
  void RightPanelResized();

  static constexpr int kDefaultMinHeight = 200;
  static constexpr int kSplitterMin = 24;
  static constexpr int kSplitterReserve = 56;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SplitterReleased();
  void LayoutButtonClicked();
  void UpdateButtons(TLibsExpandState AState);

  QPointer<QWidget> FRightPanel;
  QPointer<QWidget> FPanel;
  QPointer<TLSSplitter> FSplitter;
  QPointer<TOutlineTreeView> FTree;
  QPointer<QWidget> FLayoutButton;
  QPointer<QWidget> FImgMax;
  QPointer<QWidget> FImgRestore;
};

}  // namespace app
}  // namespace tavlo
