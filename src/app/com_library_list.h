#pragma once

// The component library's tiles: what a tile carries, the drag picture of a
// tile, and the hook that hands the lists' mouse and resize events to the
// window.

#include <QObject>
#include <functional>

#include "toolkit/list_box.h"

class QListWidgetItem;

namespace tavlo {

class TFeskComModel;

namespace app {

// Item data roles of a library tile beside the shown picture and name.
inline constexpr int kComModelRole = Qt::UserRole + 1;    // the model (TFeskComModel*)
inline constexpr int kTileStyleRole = Qt::UserRole + 2;   // the tile's style name
inline constexpr int kNameMarginsRole = Qt::UserRole + 3; // QMargins of the name

// Tile sizes and column rules of the library lists.
inline constexpr int kBasicComItemHeight = 32;
inline constexpr int kComItemHeight = 74;
inline constexpr int kComItemHeightJapanese = 84;
inline constexpr int kComListColumns = 3;
inline constexpr int kResizedNameSize = 11;

// The model a tile stands for; null for no tile or a tile without one.
TFeskComModel* ComModelOfTile(const QListWidgetItem* AItem);
// test seam: the pixel size of a tile's name, for checking the re-flow.
int TileNameSize(const QListWidgetItem* AItem);
void SetTileNameSize(QListWidgetItem* AItem, int ASize);
// The number of columns a list shows; 1 before any was set.
int ListColumns(const TLSListBox* AList);
// Sets the columns (only when they differ) and sizes the grid to them.
void SetListColumns(TLSListBox* AList, int AColumns);
// A drawer list's columns for its width: one per full 120 px, plus one.
int ColumnsForListWidth(double AWidth);
// The basic list's columns for the left panel's width and its tile count.
int BasicColumnsForPanelWidth(double APanelWidth, int AItemCount);

// The drag picture of a tile: the model's double-resolution thumbnail when it
// has one, else its thumbnail; nothing for no tile. Lives with its list.
class TListBoxItemDragThumbImpl : public QObject, public IListBoxItemDragThumb {
 public:
  explicit TListBoxItemDragThumbImpl(QObject* AOwner) : QObject(AOwner) {}
  QPixmap GetDragThumb(QListWidgetItem* AItem) override;
};

// The drag-picture provider a list owns; null before its tiles were made.
TListBoxItemDragThumbImpl* ItemDragThumbOf(const TLSListBox* AList);

// Hands a list's presses, releases, double clicks and resizes to the window,
// ahead of the list's own handling, which still runs.
class TComListEventHook : public QObject {
 public:
  struct THandlers {
    std::function<void(TLSListBox*, QPointF screenPos)> MouseDown;
    std::function<void(TLSListBox*)> MouseUp;
    std::function<void(TLSListBox*, QPointF viewportPos)> DblClick;
    std::function<void(TLSListBox*)> Resize;  // may be empty
  };
  // Installs itself on the list and its viewport; owned by the list.
  static void Attach(TLSListBox* AList, THandlers AHandlers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TComListEventHook(TLSListBox* AList, THandlers AHandlers);
  TLSListBox* FList;
  THandlers FHandlers;
};

}  // namespace app
}  // namespace tavlo
