#pragma once

#include <QImage>
#include <QSizeF>
#include <memory>

#include "components/base/fesk_component.h"
#include "components/base/mobile_fixed_placement.h"
#include "components/layout/tab_bar_kinds.h"
#include "components/mobile/mobile_frame.h"
#include "core/editor_records.h"
#include "core/editor_types.h"

namespace tavlo {

// The keyboard's direction as the property panel shows it.
class TKeyboardEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TDirection Direction MEMBER Direction)
 public:
  explicit TKeyboardEnum(QObject* parent = nullptr);
  TDirection Direction = TDirection::SmVert;
};

// The on-screen keyboard: a catalogue picture for its direction and type,
// sized to the catalogue's default for the direction until resized by hand.
class TFeskKeyboard : public TFeskComponent, public IRatioHeightCom {
  Q_OBJECT
  Q_PROPERTY(tavlo::TKeyboardEnum* KeyBoardDirection READ GetKeyBoardDirection WRITE SetKeyBoardDirection)
  Q_PROPERTY(tavlo::TFeskKeyboardType KeyboardType READ KeyboardType WRITE SetKeyboardType)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskKeyboard(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);
  ~TFeskKeyboard() override;

  TDirection Direction() const { return FPreDirection; }
  TKeyboardEnum* GetKeyBoardDirection();
  void SetKeyBoardDirection(const TKeyboardEnum* Value);
  TFeskKeyboardType KeyboardType() const { return FKeyboardType; }
  void SetKeyboardType(TFeskKeyboardType Value);
  bool ShowDefaultSize() const { return FShowDefaultSize; }
  // The catalogue asset of the picture in use.
  int PictureAsset() const;
  const QImage& DrawBitmap() const { return FDrawBitmap; }
  // The catalogue's size for a direction: landscape for SmHori, else the default.
  QSizeF DefaultSizeFor(TDirection ADirection) const;

  // The default size is shown exactly while the size is the direction's default.
  bool CheckDefaultSize();
  void UpdateKeyboardBitmap();
  // The height keeping the picture's ratio at AWidth; the current height
  // without a picture to measure.
  float CalRatioHeightBySpecifiedWidth(float AWidth) override;

  void DoSetIsAutoSize(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  void Resize() override;

 private:
  std::unique_ptr<TKeyboardEnum> FDirection;
  TDirection FPreDirection = TDirection::SmVert;
  QImage FDrawBitmap;
  bool FShowDefaultSize = true;
  TFeskKeyboardType FKeyboardType = TFeskKeyboardType::ktLetter;
};

// A kind drawn only as its catalogue background picture, sized to the page on
// phones and tablets.
class TFeskMobilePicture : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  using TFeskComponent::TFeskComponent;

 protected:
  void DoConstruct() override;
  QImage Picture() const;
  // The size on phone and tablet pages for the root group's size.
  virtual QSizeF MobileSize(const QSizeF& ARoot, const QImage& APicture) const = 0;
};

// Time pickers: the root width and the picture's height for it.
class TFeskTimePicker : public TFeskMobilePicture {
  Q_OBJECT
 public:
  using TFeskMobilePicture::TFeskMobilePicture;

 protected:
  QSizeF MobileSize(const QSizeF& ARoot, const QImage& APicture) const override;
};

class TFeskTimePicker2 : public TFeskTimePicker {
  Q_OBJECT
 public:
  using TFeskTimePicker::TFeskTimePicker;
};

// The dialling screen: the whole page.
class TFeskQuickContact : public TFeskMobilePicture {
  Q_OBJECT
 public:
  using TFeskMobilePicture::TFeskMobilePicture;

 protected:
  QSizeF MobileSize(const QSizeF& ARoot, const QImage& APicture) const override;
};

// A contact picture with a coloured corner.
class TFeskAvatarMobile : public TFeskComponent {
  Q_OBJECT
 public:
  using TFeskComponent::TFeskComponent;

  TAlphaColor TriangleColor() const { return FTriangleColor; }
  const TRecolouredPicture& DrawingBmp() const { return FDrawingBmp; }

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  TRecolouredPicture FDrawingBmp;
  TAlphaColor FTriangleColor = 0xFF41C7DBu;
};

}  // namespace tavlo
