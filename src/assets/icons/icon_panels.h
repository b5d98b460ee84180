#pragma once

// The icon picker panel of the main window: a PNG picker and an icon-font
// picker, one visible at a time. The pickers act on nothing themselves: they
// report the user's choices through the icon manager's event relay.

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

#include "assets/icons/icon_lib_group.h"
#include "foundation/named_enum.h"
#include "toolkit/list_box.h"
#include "toolkit/search_data.h"

class QLabel;
class QListWidgetItem;
class QMenu;
class QAction;

namespace tavlo {

class TFeskIconEvent;
class TFeskIconTagPanel;
class TIconZoomer;
class TIconRowDelegate;
class TIconZoomerText;
class TLSSpeedButton;
class TLsSearchEdit;

class IIconDisplay {
 public:
  virtual ~IIconDisplay() = default;
  virtual void BuildLibrary() = 0;
  virtual void SetSearchFocus() = 0;
};

TAVLO_ENUM(TFeskIconLibraryType, iltVectorIcon, iltClassicIcon)

// The row data role that carries a row's asset.
inline constexpr int kIconAssetRole = 0x0100 + 7;

// The asset a picker row carries; null for none.
TFeskBaseIconAsset* IconRowAsset(const QListWidgetItem* item);
// The columns of an icon list of that width.
int IconListColumns(int width);

// An icon list: rows in columns, each showing a picture or a glyph.
class TIconListBox : public TLSListBox {
 public:
  explicit TIconListBox(QWidget* parent);
  // Where the row paints its picture (PNG rows) or glyph (icon-font rows), in
  // the row's own coordinates; empty for no row.
  QRect PicturePart(QListWidgetItem* item);

 private:
  TIconRowDelegate* FRowDelegate;
};

// One search entry per asset; the PNG picker shows pictures and the shown
// keywords, the icon-font picker the search keywords.
class TIconSearchAdapter : public ISearchDataAdapter {
 public:
  explicit TIconSearchAdapter(bool vector) : FVector(vector) {}
  void Fill(const QList<TFeskBaseIconAsset*>& assets);
  bool IsEmpty() const { return FItems.empty(); }
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  ISearchData* GetItem(int index) const override;

 private:
  bool FVector;
  std::vector<std::unique_ptr<ISearchData>> FItems;
};

// The glyph preview: the glyph large, its keywords below.
class TIconFontZoomer : public QFrame {
 public:
  explicit TIconFontZoomer(QWidget* parent = nullptr);
  void SetSourceData(TFeskSvgAsset* asset);
  TFeskSvgAsset* Asset() const { return FAsset; }
  QLabel* LabelIcon() const { return FLabel_Icon; }
  TIconZoomerText* DisplayText() const { return FDisplayText; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TFeskSvgAsset* FAsset = nullptr;
  QWidget* FLayout;
  QLabel* FLabel_Icon;
  TIconZoomerText* FDisplayText;
};

// What both pickers share: the search field, the tag bar, the press square
// and the column count of their lists, Enter in a list, the hover preview.
class TIconPickerBase : public QFrame, public IIconDisplay {
 public:
  void SetIconTags(TIconTags* tags) { FIconTags = tags; }
  TIconTags* IconTags() const { return FIconTags; }
  void SetSearchFocus() override;
  TLsSearchEdit* SearchEdit() const { return FSearch; }
  TFeskIconTagPanel* TagPanel() const { return FIconTagPanel; }
  virtual TLSListBox* VisibleList() const = 0;

 protected:
  TIconPickerBase(QWidget* parent, TFeskIconEvent* event, bool vector);
  bool eventFilter(QObject* watched, QEvent* event) override;
  TIconListBox* NewList(const QString& name);
  void EnsureTagPanel();
  // Selects the first row of the visible list holding the asset.
  void SelectAssetRow(const TFeskBaseIconAsset* asset);
  virtual void ListEnter(TLSListBox* list, TFeskBaseIconAsset* asset) = 0;
  virtual void ShowPreview(TFeskBaseIconAsset* asset) = 0;
  virtual QWidget* Preview() const = 0;

  TFeskIconEvent* FEvent;
  TIconTags* FIconTags = nullptr;
  TLsSearchEdit* FSearch;
  QWidget* FContainer;
  TFeskIconTagPanel* FIconTagPanel = nullptr;
  TIconSearchAdapter FAdapter;
  QRect FListBoxMouseDownPosRange;
};

class TFrame_ClassicIcons : public TIconPickerBase {
 public:
  TFrame_ClassicIcons(QWidget* parent, TFeskIconEvent* event, TPngIconLibrary* library);
  ~TFrame_ClassicIcons() override;
  void SetAllAssets(const QList<TFeskIconAsset*>& assets);
  void BuildLibrary() override;
  TLSListBox* VisibleList() const override { return Lst_Icons; }
  TIconZoomer* Zoomer() const;

 protected:
  void ListEnter(TLSListBox* list, TFeskBaseIconAsset* asset) override;
  void ShowPreview(TFeskBaseIconAsset* asset) override;
  QWidget* Preview() const override;

 private:
  TPngIconLibrary* FLibrary;
  TLSListBox* Lst_Icons;
  // Lives in the main form once shown; the picker frees it.
  QPointer<TIconZoomer> FIconZoomer;
};

class TFrame_VectorIcons : public TIconPickerBase {
 public:
  TFrame_VectorIcons(QWidget* parent, TFeskIconEvent* event);
  ~TFrame_VectorIcons() override;
  void SetAllAssets(const QList<TFeskSvgAsset*>& assets);
  void BuildLibrary() override;
  TLSListBox* VisibleList() const override;
  TLSListBox* AllList() const { return Lst_AllIconFont; }
  TLSListBox* RecentList() const { return Lst_RecentIconFont; }
  TLSListBox* GroupList() const { return Lst_IconFonts; }
  TIconFontZoomer* Zoomer() const;
  // How often a list was filled (the "All" list is filled once).
  int FillCount() const { return FFillCount; }

 protected:
  void ListEnter(TLSListBox* list, TFeskBaseIconAsset* asset) override;
  void ShowPreview(TFeskBaseIconAsset* asset) override;
  QWidget* Preview() const override;

 private:
  TLSListBox* Lst_AllIconFont;
  TLSListBox* Lst_RecentIconFont;
  TLSListBox* Lst_IconFonts;
  QPointer<TIconFontZoomer> FIconFontZoomer;
  TIconTagSource* FOldCurrentShowTag = nullptr;
  bool FAllFilled = false;
  int FFillCount = 0;
  QList<TFeskBaseIconAsset*> FAllAssest;
};

class TFrame_IconPanel : public QFrame, public IIconDisplay {
 public:
  TFrame_IconPanel(QWidget* parent, TFeskIconEvent* event);

  void SetIconLibrary(TPngIconLibrary* library) { FIconLibrary = library; }
  void SetSvgLibrary(TSvgIconLibrary* library) { FSvgLibrary = library; }
  void BuildInterface();
  void BuildLibrary() override;
  void SetSearchFocus() override;

  TFeskIconLibraryType LibraryType() const { return FLibraryType; }
  TFrame_ClassicIcons* ClassicIcons() const { return FClassicIcons; }
  TFrame_VectorIcons* VectorIcons() const { return FVectorIcons; }
  QAction* MenuItemVectorIcon() const { return MenuItem_VectorIcon; }
  QAction* MenuItemClassicIcon() const { return MenuItem_ClassicIcon; }
  TLSSpeedButton* IconLibMenuButton() const { return Btn_IconLibMenu; }

  void MenuItem_VectorIconClick();
  void MenuItem_ClassicIconClick();

 private:
  void SwitchLibrary(QAction* clicked, QAction* other, QWidget* shown, QWidget* hidden, TFeskIconLibraryType type);
  IIconDisplay& Current() const;

  TFeskIconEvent* FEvent;
  TFeskIconLibraryType FLibraryType = TFeskIconLibraryType::iltVectorIcon;
  TFrame_ClassicIcons* FClassicIcons = nullptr;
  TFrame_VectorIcons* FVectorIcons = nullptr;
  TPngIconLibrary* FIconLibrary = nullptr;
  TSvgIconLibrary* FSvgLibrary = nullptr;
  QLabel* Lab_IconTitle;
  TLSSpeedButton* Btn_IconLibMenu;
  QWidget* Rect_FontIconLib;
  QWidget* Rect_IconLib;
  QMenu* Pop_IconLib;
  QAction* MenuItem_VectorIcon;
  QAction* MenuItem_ClassicIcon;
};

}  // namespace tavlo
