#pragma once

#include <QObject>
#include <QPointer>

#include "app/panels/style_library_frame.h"

class QScrollArea;
class QWidget;

namespace tavlo {
class TFeskPropPanelBase;
}

namespace tavlo::app {

// Shares the property page's height between the style-library frame, the
// position/size/font area and the component's own rows. The rows keep a
// share that shows the ones edited most (Caption, Visible, Color, Text); the
// frame takes what is left up to its full height, and steps aside while that
// is too little for one row of its tiles. The rows' scroll box scrolls over
// all of the rows shown.
class TPropPageFitter : public QObject {
  Q_OBJECT
 public:
  // The frame's full height; less when the page is short.
  static constexpr int kStyleFrameHeight = TFrameComStyleLibrary::kFrameHeight;
  // The frame's bar, one row of tiles and its bottom strip.
  static constexpr int kStyleFrameLeast = 110;
  static constexpr int kStyleFrameGap = 2;
  // About eight rows under their group headers.
  static constexpr int kRowsShare = 240;

  // APage holds AStyleFrame (most top), ATopArea (top) and ARowsBox (filling
  // the rest), whose scrolled content holds ARows at left AIndent.
  TPropPageFitter(QWidget* APage, QWidget* AStyleFrame, QWidget* ATopArea, QScrollArea* ARowsBox,
                  TFeskPropPanelBase* ARows,
                  int AIndent);

  // The style frame's height for a page and top area of these heights; 0
  // when it steps aside.
  static int StyleFrameHeightFor(int APageHeight, int ATopAreaHeight);
  void Fit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitRows();

  QPointer<QWidget> FPage;
  QPointer<QWidget> FStyleFrame;
  QPointer<QWidget> FTopArea;
  QPointer<QScrollArea> FRowsBox;
  QPointer<TFeskPropPanelBase> FRows;
  int FIndent;
  bool FFitting = false;
};

}  // namespace tavlo::app
