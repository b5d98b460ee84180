#pragma once

// The platform tiles of the new-project dialog: a row of picture tiles in a
// content rectangle, one of them selected.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "foundation/option_types.h"
#include "platform/alpha_color.h"

class QLabel;

namespace tavlo {

class TPlatformItem : public QWidget {
  Q_OBJECT
 public:
  static constexpr TAlphaColor kSelectedFill = 0xFF41C7D6;
  static constexpr TAlphaColor kHoverFill = 0xFFBEEDF3;

  explicit TPlatformItem(QWidget* AOwner = nullptr);

  // Puts the picture control into the image layout, centred; takes it over.
  void SetImage(QWidget* AImage);
  QWidget* Image() const { return FImage; }
  void SetTitle(const QString& ATitle);
  QString Title() const;
  // The selected fill; a selected tile takes the focus.
  void SetSelected(bool ASelected);
  bool Selected() const { return FSelected; }
  TAlphaColor Fill() const { return FFill; }
  void SetFill(TAlphaColor AFill);

  // Set by the group: a release of the left button on the tile, the mouse
  // entering and leaving it.
  std::function<void(TPlatformItem*)> OnMouseUp;
  std::function<void(TPlatformItem*)> OnMouseEnter;
  std::function<void(TPlatformItem*)> OnMouseLeave;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;

 private:
  QLabel* FLab = nullptr;
  QWidget* FImgLay = nullptr;
  QWidget* FImage = nullptr;
  bool FSelected = false;
  TAlphaColor FFill = 0x00000000;
};

class TPlatformItemGroup {
 public:
  // The group, the new index and the previous one.
  using TSelectedChange = std::function<void(TPlatformItemGroup* ASender, int ANewIndex, int AOldIndex)>;

  TPlatformItemGroup() = default;
  TPlatformItemGroup(const TPlatformItemGroup&) = delete;
  TPlatformItemGroup& operator=(const TPlatformItemGroup&) = delete;
  // Frees the tiles still alive.
  ~TPlatformItemGroup();

  QWidget* Content() const { return FContent; }
  void SetContent(QWidget* AContent) { FContent = AContent; }
  // A tile in Content at column × 124 + 10, row × 140 + 20, 104 × 120; raises
  // "Miss Layout!" without Content.
  TPlatformItem* AddItem(QWidget* AImage, const QString& ATitle, int AColumn, int ARow);
  // One row across Content: each tile AItemWidth wide and as high as Content,
  // the starts a width of Content divided by the count apart.
  void RefreshContent(int AItemWidth);
  int SelectedIndex() const { return FSelectedIndex; }
  // Marks that tile selected and the others not, then tells OnSelectedChange,
  // also when the index did not change.
  void SetSelectedIndex(int AIndex);
  // The selected index as a platform; raises "SelectedIndex Error" with none.
  TFeskPlatform GetFeskPlatform() const;
  int Count() const { return FItems.size(); }
  TPlatformItem* Item(int AIndex) const { return FItems.value(AIndex); }

  TSelectedChange OnSelectedChange;

 private:
  QWidget* FContent = nullptr;
  QList<QPointer<TPlatformItem>> FItems;
  int FSelectedIndex = 0;
};

}  // namespace tavlo
