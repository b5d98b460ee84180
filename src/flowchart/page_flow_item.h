#pragma once

// One box of the flow chart: a page's picture with its titles, optionally in
// a device frame, with the page's link areas in chart coordinates.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

#include "core/editor_types.h"
#include "flowchart/link_area.h"
#include "toolkit/toolkit_types.h"
#include "platform/control.h"
#include "toolkit/device_shell_painter.h"

class QGraphicsRectItem;

namespace pugi {
class xml_document;
}

namespace tavlo {

class TFeskPage;
class TFeskQuickPreviewWorkerLayer;
class TPageFlowChartContent;
class TPageFlowText;
class TPageFlowImage;

enum class TNodeLoadState : std::uint8_t { wsNoneLoad, wsLoading, wsLoaded, wsCancelLoading };
using TNodeLoadStates = TEnumSet<TNodeLoadState>;

class TPageFlowItem;

// Counts the loading passes and the boxes still loading; reports once both are done.
class TPageFlowLoading {
 public:
  void Add(TPageFlowItem* AItem);
  void Remove(TPageFlowItem* AItem);
  void BeforeLoading() { ++FCounting; }
  void AfterLoading();
  bool IsLoadDone() const { return FCounting == 0 && FList.isEmpty(); }
  void SetOnLoadDone(std::function<void(TPageFlowLoading*)> Value) { FOnLoadDone = std::move(Value); }
  bool Contains(TPageFlowItem* AItem) const { return FList.contains(AItem); }

 private:
  void DoneCheck();

  int FCounting = 0;
  QList<TPageFlowItem*> FList;
  std::function<void(TPageFlowLoading*)> FOnLoadDone;
};

// The frame size around a page of AContentSize (rounded) and where the page
// sits inside it (truncated).
QSize DoMeasurePhoneShellSize(QSize AContentSize, TFeskPlatform APlatform, TFeskScreenOrientation AOrientation,
                              QRect& AScreenRect);

class TPageFlowItem : public TControl {
  Q_OBJECT
 public:
  // The box text that marks a picture of the page.
  static constexpr const char* kLoadedTag = "OK";

  explicit TPageFlowItem(TPageFlowChartContent* AOwner);
  ~TPageFlowItem() override;

  TFeskPage* Page() const { return FPage; }
  void SetPage(TFeskPage* APage);
  TPageFlowChartContent* Content() const { return FContent; }
  int Row() const { return FRow; }
  int Column() const { return FColumn; }
  void SetCell(int ARow, int AColumn) {
    FRow = ARow;
    FColumn = AColumn;
  }
  const TLinkAreaList& LinkAreaList() const { return FLinkAreaList; }
  const TLinkAreaList& OriginalLinkAreaList() const { return FOrginalLinkAreaList; }
  TNodeLoadStates States() const { return FStates; }
  bool IsLoaded() const { return FStates.Contains(TNodeLoadState::wsLoaded); }

  void CreateLayout();
  void RealignContent();
  void RefreshTitleParam();
  void RefreshDeviceShellParam();
  void Select();
  void SelNone();
  bool IsSelected() const;

  QSize GetPageLayerSize() const;
  QSize GetMeasureSize() const;
  // The display's rectangle in the content's coordinates, rounded (hit tests).
  QRect GetContentBoundRect() const;
  // The same, truncated (routing).
  QRect GetActualRect() const;
  void RefreshLinkArea();

  void StartLoadPage();
  void EndLoadPage();
  void RecylePage();

  // Parts, for the content and for checks.
  QRectF TitleRect() const;
  // test seam: IndexTitleVisible() SelectionBarRect()
  bool IndexTitleVisible() const;
  QRectF SelectionBarRect() const;
  // test seam: DisplayRect() ImageDisplaySize()
  QRectF DisplayRect() const;
  QPointF ImagePos() const { return FImagePos; }
  QSizeF ImageDisplaySize() const;
  const QImage& Picture() const;
  // test seam: ImageTag() ShellVisible()
  QString ImageTag() const;
  bool ShellVisible() const;
  TFeskQuickPreviewWorkerLayer* PageLayer() const { return FPageLayer.get(); }

 private:
  void LayerLoadDone();
  void FinishLoad();
  void ShowPicture(const QImage& ABitmap);
  QSize ShellSize(QSize ALayerSize, QRect& AScreenRect) const;

  TNodeLoadStates FStates{TNodeLoadState::wsNoneLoad};
  TPageFlowChartContent* FContent;
  TFeskPage* FPage = nullptr;
  TPageFlowText* FTitle = nullptr;
  TPageFlowText* FLabIndexTitle = nullptr;
  QGraphicsRectItem* FSelectedLayout = nullptr;
  QGraphicsRectItem* FDisplay = nullptr;
  TPageFlowImage* FImage = nullptr;
  TShellBox* FShellBox = nullptr;
  std::unique_ptr<TFeskQuickPreviewWorkerLayer> FPageLayer;
  int FRow = -1;
  int FColumn = -1;
  std::shared_ptr<const pugi::xml_document> FXmlDocument;  // shared with the preview build
  TLinkAreaList FOrginalLinkAreaList;
  TLinkAreaList FLinkAreaList;
  QPointF FImagePos;
};

}  // namespace tavlo
