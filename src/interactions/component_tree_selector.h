#pragma once

// The page's components as a tree, and the pop-up above the interaction
// panel's add button that picks a target from it.

#include <QPixmap>
#include <QPointer>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <functional>

class QLabel;

namespace tavlo {

class IFeskPageWorker;
class TFeskComponent;
class TFeskGroup;

// A component's caption and, for one that shows a text, the start of its
// text: several buttons differ by their texts only.
QString InteractionTargetName(TFeskComponent* ACom);

class TComponentTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TComponentTreeView(QWidget* owner = nullptr);

  IFeskPageWorker* PageWorker() const { return FPageWorker; }
  // Stores the editor and fills the tree from its root group.
  void SetPageWorker(IFeskPageWorker* Value);
  std::function<void(TFeskComponent*)> ClickProc;

  // The component a row stands for.
  static TFeskComponent* ComOf(const QTreeWidgetItem* AItem);
  // The row of a component; null when it is not listed.
  QTreeWidgetItem* FindItem(const TFeskComponent* ACom) const;
  // Whether a row carries the marker.
  static bool IsMarked(const QTreeWidgetItem* AItem);

 private:
  void FillTree();
  void SetGroupTreeViewItem(QTreeWidgetItem* AParent, TFeskGroup* AGroup, TFeskComponent* ASelected);
  void ItemDoubleClicked(QTreeWidgetItem* AItem);
  void PickItem(QTreeWidgetItem* AItem);

 protected:
  // A second press on a row within the double-click time picks it: a pop-up
  // may get the two presses without a double-click event.
  void mousePressEvent(QMouseEvent* event) override;

 private:
  IFeskPageWorker* FPageWorker = nullptr;  // not owned
  QTreeWidgetItem* FLastPressItem = nullptr;
  QElapsedTimer FLastPress;
  bool FPickedByPress = false;
  QPixmap FSelectedBmp;
};

// Opens a 300 x 400 pop-up above a control with the self link and the tree.
class TInteractiveComSelector : public QObject {
  Q_OBJECT
 public:
  explicit TInteractiveComSelector(QObject* owner = nullptr);
  ~TInteractiveComSelector() override;

  void Popup(QWidget* AParent, QWidget* APlacementTarget, const QString& AEventType,
             IFeskPageWorker* APageWorker);
  // Closes without releasing the selector.
  void ClosePopup();
  void Release();

  std::function<void(QObject* Sender, TFeskComponent* SelTargetCom)> OnSelected;
  std::function<void(TFeskComponent*)> SelectedProc;
  std::function<void()> CloseSelf;

  QWidget* PopupWindow() const { return FPopup; }
  QLabel* SelfLink() const { return FSelfLink; }
  TComponentTreeView* Tree() const { return FTree; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void InitPopupContent();
  void Choose(TFeskComponent* ACom);
  TFeskComponent* FirstSelected() const;

  QPointer<QWidget> FPopup;  // owned
  IFeskPageWorker* FPageWorker = nullptr;
  QLabel* FSelfLink = nullptr;
  TComponentTreeView* FTree = nullptr;
  bool FAutoRelease = true;
};

}  // namespace tavlo
