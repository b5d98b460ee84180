/*
 * Declares the widgets of a resource panel kept in a scroll area: the panel holds sections, a
 * section holds resource tiles in its content area, a bar offers a new section, and a row of items
 * picks a resource type. Data comes in as TShownSection records, and user actions go out through
 * std::function callbacks instead of Qt signals. The panel also keeps the visible band, which
 * image tiles read when their files arrive to decide whether to decode.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

#include "libraries/designsystem/design_tiles.h"
#include "libraries/designsystem/design_types.h"

class QLabel;
class QVariantAnimation;

namespace tavlo {

class TSectionData;
class TLSSpeedButton;

// A section as shown: its data and the resources that pass the search.
struct TShownSection {
  // Plain pointers: copying the record copies no data, so what they point to must outlive its use.
  TSectionData* Data;
  std::vector<TResDataBase*> Resources;
};

using TAddResEvent = std::function<void(const QString& sectionID, const QString& libID, TEntityType type)>;
using TAddSectionEvent = std::function<void(const QString& libID, TEntityType type)>;

class TSection : public QWidget {
  Q_OBJECT
 public:
  explicit TSection(QWidget* parent);
  void BuilderRes(const std::vector<TResDataBase*>* resList);
  void AppendRes(TResDataBase* res);
  void MeasureSize();

  const QString& SectionName() const { return FSectionName; }
  void SetSectionName(const QString& value);
  QString FLibID;
  QString FSectionID;
  TEntityType FResType = TEntityType::rtLogo;
  bool EditEnabled() const { return FEditEnabled; }
  void SetEditEnabled(bool value);
  // The handler has the type of a tile's OnAppRes. Its property name comes from the tile's
  // GetApplyPropName, which is empty unless the tile overrides it, as the colour tile does.
  void SetOnApplyRes(TApplyResEvent handler);
  TAddResEvent OnAddRes;
  // The parent of the tiles. An image tile climbs from here to the section and then to the
  // TResPanel, so a widget put in between would break that climb and leave its picture unloaded.
  QWidget* ContentArea() const { return FContent; }
  QList<TCustomResource*> Tiles() const;
  TLSSpeedButton* AddButton() const { return FAddBtn; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* FTitle;
  TLSSpeedButton* FAddBtn;
  QWidget* FContent;
  QString FSectionName;
  bool FEditEnabled = true;
  TApplyResEvent FOnApplyRes;
};

// The button of the add-section bar; its fill follows the mouse.
class TAddSectionButton : public QWidget {
  Q_OBJECT
 public:
  explicit TAddSectionButton(QWidget* parent);
  QLabel* Label() const { return FTxt; }
  QColor FillColor() const { return FFill; }
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Animate(bool over);
  QLabel* FTxt;
  QColor FFill{Qt::white};
  QVariantAnimation* FEff;
};

class TAddSectionBar : public QWidget {
  Q_OBJECT
 public:
  explicit TAddSectionBar(QWidget* parent);
  void Measure();
  TAddSectionButton* Button() const { return FBtn; }
  // Carries no arguments; the library and type that TAddSectionEvent asks for are held by the
  // panel.
  std::function<void()> OnAddSection;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  TAddSectionButton* FBtn;
  QLabel* FTitle;
};

class TEntityBar : public QWidget {
  Q_OBJECT
 public:
  // Has no Q_OBJECT, since moc does not support it in nested classes; clicks are therefore
  // reported through OnClick.
  class TEntityItem : public QWidget {
   public:
    TEntityItem(QWidget* parent, TEntityType type);
    bool IsSelected() const { return FIsSelected; }
    void SetIsSelected(bool value);
    TEntityType ResType() const { return FResType; }
    // The icon as drawn: tinted by the selection.
    const QPixmap& Icon() const { return FShown; }
    std::function<void(TEntityItem*)> OnClick;

   protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

   private:
    QImage FMaskImage;
    QPixmap FShown;
    bool FIsSelected = false;
    bool FPressed = false;
    TEntityType FResType;
  };

  explicit TEntityBar(QWidget* parent);
  TEntityType SelectedType() const { return FSelectedType; }
  void SetSelectedType(TEntityType value);
  const QList<TEntityItem*>& Items() const { return FItems; }
  std::function<void()> OnChanged;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QList<TEntityItem*> FItems;
  TEntityType FSelectedType = TEntityType::rtLogo;
  // Null at first although FSelectedType already names a type, so code must allow for no item
  // here.
  TEntityItem* FLastSelected = nullptr;
};

class TResPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TResPanel(QWidget* parent);
  void BuilderSections(const std::vector<TShownSection>& sections);
  void AppendSection(TSectionData* data);
  void AppendRes(const QString& sectionID, TResDataBase* res);
  void Clear();
  void Measure();
  // Only stores the band: it neither loads nor releases pictures. Until it is first set the band
  // is empty at 0, and a bitmap tile whose files arrive then is not decoded.
  void SetViewPort(const QRectF& value) { FViewPort = value; }
  const QRectF& ViewPort() const { return FViewPort; }
  void RecyclingResource(float top);
  void LoadResWhenInViewPort(QPointF position);

  QString SelLibID() const { return FSelLibID; }
  // Stores the ID alone; sections already shown are not rebuilt by this call.
  void SetSelLibID(const QString& value) { FSelLibID = value; }
  TEntityType SelEntityType() const { return FSelEntityType; }
  void SetSelEntityType(TEntityType value);
  bool EditEnabled() const { return FEditEnabled; }
  void SetEditEnabled(bool value);
  const QList<TSection*>& Sections() const { return FSections; }
  TAddSectionBar* AddBar() const { return FAdd; }
  // Tiles whose picture is decoded now.
  // test seam: how many pictures were decoded
  int DecodedCount() const;

  TApplyResEvent OnApplyResource;
  TAddResEvent OnAddResource;
  TAddSectionEvent OnAddSection;

 private:
  TSection* NewSection(const TShownSection& shown);
  void UpdateAddBar();
  // The band's height: the visible height of the scroll area holding the panel.
  float BandHeight() const;
  static QRectF TileExtent(TSection* section, QWidget* tile);

  QList<TSection*> FSections;
  TAddSectionBar* FAdd;
  TEntityType FSelEntityType = TEntityType::rtLogo;
  QString FSelLibID;
  bool FEditEnabled = true;
  QRectF FViewPort;
};

}  // namespace tavlo
