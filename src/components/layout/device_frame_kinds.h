/*
 * Declares the phone and tablet frame components, along with two picker objects through which a
 * property panel edits orientation and screen state. Two base classes split the work: one owns a
 * child item that paints the outline, the other draws a picture and works out where the screen
 * lies inside it. Phones add full-screen and transparency flags in both families, while the leaf
 * classes choose little more than a shell type, a resource key or the clock. The enum fields in
 * the components hold the real state; the pickers are copies refreshed when read.
 */
#pragma once

#include <QPixmap>
#include <QRectF>
#include <memory>
#include <string_view>

#include "components/base/fesk_component.h"
#include "core/editor_records.h"
#include "foundation/sys_utils.h"
#include "toolkit/device_shell_painter.h"

namespace tavlo {

class TFeskFactory;

// The stored names of the phone screen states.
[[maybe_unused]] inline constexpr std::string_view TavloEnumNameList(TPhoneType*) {
  // The order matches the picture list built in the TPhoneStatus constructor. The pointer argument
  // has no name and is not read: its type alone selects the overload.
  return "PtAllWhite, PtTopOnly, PtTopAndBottom, PtAllBlack";
}
[[maybe_unused]] inline constexpr std::string_view TavloEnumTypeName(TPhoneType*) { return "TPhoneType"; }

// The orientation as a picture choice of the property panel: landscape, then portrait.
class TScreenDirection : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TDirection Direction MEMBER FDirection)

 public:
  explicit TScreenDirection(TDirection ADirection = TDirection::SmVert, QObject* parent = nullptr);
  // Public because the owning components write it directly before handing the picker out.
  TDirection FDirection = TDirection::SmVert;
};

// The phone screen state as a picture choice of the property panel.
class TPhoneStatus : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TPhoneType PhoneType MEMBER FPhoneType)

 public:
  explicit TPhoneStatus(TPhoneType AType = TPhoneType::PtAllWhite, QObject* parent = nullptr);
  // Mirrors the phone's own field; writing it here does not repaint a phone until the picker goes
  // through SetPhoneStatus.
  TPhoneType FPhoneType = TPhoneType::PtAllWhite;
};

// A device outline painted by a shell box child kept over the content area.
class TFeskMobileShellBase : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TScreenDirection* ScreenDirection READ GetScreenDirection WRITE SetScreenDirection)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  // Creates the orientation picker and nothing more. The shell box follows in DoConstruct, when
  // the derived ShellType can be called.
  TFeskMobileShellBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder);
  ~TFeskMobileShellBase() override;

  // Null until DoConstruct has run. The component owns the box, so callers must not delete it.
  TShellBox* ShellBox() const { return FShellBox; }
  TDirection Direction() const { return FPrveDirection; }
  TScreenDirection* GetScreenDirection();
  // Copies the direction out of the picker and does not keep the pointer; null is ignored.
  void SetScreenDirection(const TScreenDirection* Value);
  // May resize the component as well as turn it, unless the direction stays the same.
  void SetDirection(TDirection Value);
  void UpdateShellBoxVisible();

  void SetColor(TAlphaColor Value) override;
  void SetBorderColor(TAlphaColor Value) override;
  // Given in the shell box's own coordinates, whereas GetSnapAlignInnerRect adds the box's offset
  // of (1, 1).
  QRectF GetSkinInnerRect() override;
  QRectF GetSnapAlignInnerRect() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  // Chooses both the outline and the default size. It is called while DoConstruct runs, so an
  // override must not rely on anything set up later.
  virtual TShellType ShellType() const = 0;
  void DoConstruct() override;
  void DoSetIsAutoSize(bool Value) override;
  void DoSetIsShow(bool Value) override;
  void DoSetIsShowInParent(bool Value) override;
  void Resize() override;
  // The shell type's default size for the orientation in force.
  QSizeF DefaultShellSize() const;

 private:
  TShellBox* FShellBox = nullptr;  // a child item
  std::unique_ptr<TScreenDirection> FScreenDirection;
  // The orientation in force and the value that gets stored. FScreenDirection is brought into line
  // with it on reading.
  TDirection FPrveDirection = TDirection::SmVert;
};

// Adds to the vector frame what phones have and tablets lack: a status bar that full screen hides,
// and a screen that can be see-through. Both flags are passed on to the shell box, which does the
// drawing.
class TFeskVectorPhoneBase : public TFeskMobileShellBase {
  Q_OBJECT
  Q_PROPERTY(bool IsFullScreen READ IsFullScreen WRITE SetIsFullScreen)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

 public:
  using TFeskMobileShellBase::TFeskMobileShellBase;

  bool IsFullScreen() const { return FFullScreen; }
  void SetIsFullScreen(bool Value);
  bool Transparent() const { return FOpacity; }
  void SetTransparent(bool Value);

  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;

 private:
  bool FFullScreen = false;
  // True stands for a see-through screen, despite the name.
  bool FOpacity = false;
};

// Adds no behaviour. Tablets go without a status bar because the base class hides it and nothing
// here shows it again.
class TFeskVectorPadBase : public TFeskMobileShellBase {
  Q_OBJECT

 public:
  using TFeskMobileShellBase::TFeskMobileShellBase;
};

// Like the three classes after it, differs from its base in the shell type alone; the inherited
// constructors let the factory create it.
class TFeskVectorIPhone : public TFeskVectorPhoneBase {
  Q_OBJECT

 public:
  using TFeskVectorPhoneBase::TFeskVectorPhoneBase;

 protected:
  TShellType ShellType() const override { return TShellType::stIOS; }
};

class TFeskVectorAndroid : public TFeskVectorPhoneBase {
  Q_OBJECT

 public:
  using TFeskVectorPhoneBase::TFeskVectorPhoneBase;

 protected:
  TShellType ShellType() const override { return TShellType::stAndroid; }
};

class TFeskVectorIPad : public TFeskVectorPadBase {
  Q_OBJECT

 public:
  using TFeskVectorPadBase::TFeskVectorPadBase;

 protected:
  TShellType ShellType() const override { return TShellType::stIPad; }
};

class TFeskVectorTablet : public TFeskVectorPadBase {
  Q_OBJECT

 public:
  using TFeskVectorPadBase::TFeskVectorPadBase;

 protected:
  TShellType ShellType() const override { return TShellType::stTablet; }
};

// What the bitmap frames share: the catalogue picture, turned for landscape
// and shared through the resource manager, and the screen inside it.
class TFeskBitmapFrameBase : public TFeskComponent {
  Q_OBJECT

 public:
  // ALandscapeKey names the turned picture in the shared resource manager, so two kinds with
  // different artwork must not use the same key.
  TFeskBitmapFrameBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder, const QString& ALandscapeKey);
  ~TFeskBitmapFrameBase() override;

  TDirection Direction() const { return FPrveDirection; }
  TScreenDirection* GetScreenDirection();
  void SetScreenDirection(const TScreenDirection* Value);
  // Turns the size along with the picture just when the frame still has its catalogue size; the
  // picture is chosen again in either case.
  void SetDirection(TDirection Value);
  // The picture in use; null without a catalogue picture.
  const QPixmap& DrawBitmap() const { return FDrawBitmap; }
  // Both rectangles are in picture pixels, the second one for the turned picture. GetSkinInnerRect
  // gives the screen in component units.
  const QRectF& ScaleVertRect() const { return FScaleVertRect; }
  const QRectF& ScaleHoriRect() const { return FScaleHoriRect; }

  void LoadModelDefaults() override;
  QRectF GetSkinInnerRect() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DoSetIsAutoSize(bool Value) override;
  // The whole picture over the local rectangle.
  void DrawFramePicture(TCanvas& ACanvas);

  // Catalogue width and height in upright form. Turn them before comparing with or assigning to a
  // landscape frame's size.
  float FDefaultWidth = 0;
  float FDefaultHeight = 0;

 private:
  // Must run after a change of direction or of the portrait picture, since FDrawBitmap is not
  // worked out on demand.
  void ChoosePicture();

  // The picker handed to the property panel; the direction that drawing uses is the enum field
  // below.
  std::unique_ptr<TScreenDirection> FDirection;
  TDirection FPrveDirection = TDirection::SmVert;
  QString FResHBmpKey;
  // Stays upright for the life of the frame, so that turning back to portrait needs no second
  // rotation.
  QPixmap FPortraitBitmap;
  // Either the portrait picture or the shared turned one. Its height sets the scale for the
  // phone's bars, so in landscape they are scaled by the turned picture.
  QPixmap FDrawBitmap;
  QRectF FScaleVertRect;
  QRectF FScaleHoriRect;
};

// A tablet outline picture with a coloured screen.
class TFeskPadBase : public TFeskBitmapFrameBase {
  Q_OBJECT
  Q_PROPERTY(tavlo::TScreenDirection* ScreenDirection READ GetScreenDirection WRITE SetScreenDirection)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  using TFeskBitmapFrameBase::TFeskBitmapFrameBase;

 protected:
  // Fills the screen with the component's colour over the picture.
  void DrawCom() override;
};

// A phone outline picture with status bar, clock and screen decorations.
class TFeskPhoneBase : public TFeskBitmapFrameBase {
  Q_OBJECT
  Q_PROPERTY(tavlo::TScreenDirection* ScreenDirection READ GetScreenDirection WRITE SetScreenDirection)
  Q_PROPERTY(tavlo::TPhoneStatus* PhoneStatus READ GetPhoneStatus WRITE SetPhoneStatus)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(bool IsFullScreen READ IsFullScreen WRITE SetIsFullScreen)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskPhoneBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder, const QString& ALandscapeKey);
  ~TFeskPhoneBase() override;

  TPhoneType PhoneType() const { return FPhoneType; }
  TPhoneStatus* GetPhoneStatus();
  // Takes over the screen state and ignores null; the pointer itself is not kept.
  void SetPhoneStatus(const TPhoneStatus* Value);
  void SetPhoneType(TPhoneType Value);
  bool IsFullScreen() const { return FFullScreen; }
  void SetIsFullScreen(bool Value);
  bool Transparent() const { return FOpacity; }
  void SetTransparent(bool Value);
  // Where the status bar and the top-bar line go for the current size.
  QRectF StatusBarRect();
  // Builds on StatusBarRect, so the line moves up when full screen removes the bar.
  QRectF TopLineRect();

  // Reads the bar heights from the model in addition to the catalogue size.
  void LoadModelDefaults() override;
  QRectF GetSnapAlignInnerRect() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  // Whether the kind shows the clock in its status bar.
  virtual bool ShowsClock() const { return false; }

 private:
  // The three bar heights are in picture pixels and get scaled to the component's height on use.
  // They stay 0 if the model gives no number.
  float FStateBarHeight = 0;
  float FTopBarHeight = 0;
  float FBottomBarHeight = 0;
  std::unique_ptr<TPhoneStatus> FPhoneStatus;
  bool FFullScreen = false;
  // True leaves out the white or dark screen fill, so it means transparency and not opacity.
  bool FOpacity = false;
  QImage FDrawStatusBarBmp;
  // One picture serves both the top and the bottom line.
  QImage FToolBarBmp;
  TPhoneType FPhoneType = TPhoneType::PtAllWhite;
};

class TFeskIPhone : public TFeskPhoneBase {
  Q_OBJECT

 public:
  TFeskIPhone(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);

 protected:
  // The one kind that overrides this; the Android phone keeps the default and shows no clock.
  bool ShowsClock() const override { return true; }
};

class TFeskAndroidPhone : public TFeskPhoneBase {
  Q_OBJECT

 public:
  TFeskAndroidPhone(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                    int AZOrder);
};

// Differs from the other bitmap tablet in its landscape key alone.
class TFeskIPad : public TFeskPadBase {
  Q_OBJECT

 public:
  TFeskIPad(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer, int AZOrder);
};

class TFeskAndroidPad : public TFeskPadBase {
  Q_OBJECT

 public:
  TFeskAndroidPad(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);
};

void RegisterDeviceFrameKinds(TFeskFactory& AFactory);

}  // namespace tavlo
