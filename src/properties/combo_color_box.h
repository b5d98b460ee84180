/*
 * Declares a colour box that carries its own drop-down editor, keeping settings, colour lists and
 * pointers to the editor's widgets in one class. The settings have defaults and can be set while
 * no widget exists, so the part accessors need a null test before use. Colour and gradient changes
 * reach this class through two overridden hooks, and owners listen through event members instead
 * of Qt signals. The drop-down and the active form are held by QPointer, which turns null when the
 * widget is destroyed.
 */
#pragma once

#include <QPointer>
#include <QRect>

#include "properties/color_box.h"
#include "properties/color_edits.h"
#include "properties/colors_manager.h"

class QComboBox;
class QLabel;

namespace tavlo {

class TAdvColorPanel;
class TAlphaWorker;
class TColorEdit;
class TColorSelector;
class TColorSelectorBase;
class TFavColorSelector;
class TFormUIManager;
class TGradientWorker;
class TLSSpeedButton;
class TPicker;
class TRecentColorSelector;

// A colour box that opens a drop-down colour editor when clicked. The drop-down
// is built on its first opening; until then the box only remembers settings.
class TLsComboColorBox : public TLsColorBox {
  Q_OBJECT

 public:
  explicit TLsComboColorBox(QWidget* parent = nullptr);
  ~TLsComboColorBox() override;

  bool IsUseGradient() const { return FIsUseGradient; }
  void SetIsUseGradient(bool value);
  bool IsUseAlpha() const { return FIsUseAlpha; }
  void SetIsUseAlpha(bool value);
  TLsColorBoxExpandModes ExpandModes() const { return FExpandModes; }
  void SetExpandModes(TLsColorBoxExpandModes value);
  bool ShowRecentColors() const { return FShowRecentColors; }
  // Stores the flag and does nothing more, so the call by itself does not rearrange a drop-down
  // that is already built. The same holds for SetShowFavoriteolors.
  void SetShowRecentColors(bool value) { FShowRecentColors = value; }
  bool ShowFavoriteolors() const { return FShowFavoriteColors; }
  void SetShowFavoriteolors(bool value) { FShowFavoriteColors = value; }
  bool ShowPicker() const { return FShowPicker; }
  void SetShowPicker(bool value);

  // FFillKind is not among the fields below: it is inherited, so this state is shared with the
  // base class, and this class declares no setter for it.
  TColorFillKind ColorFillType() const { return FFillKind; }
  TAlphaColor PrevColor() const { return FPrevColor; }
  void SetPrevColor(TAlphaColor value) { FPrevColor = value; }
  const TColorValueList& PrevColors() const { return FPrevColors; }
  // Takes a pointer, but the box keeps the previous colours in a list of its own, FPrevColors. The
  // favourite and recent lists are held as pointers instead and are null by default.
  void SetPrevColors(const TColorValueList* value);
  // Hands out the very list the box holds, not a copy, so an edit through this pointer changes
  // what the box reads. Null means no list is set.
  TColorValueList* ProjectFavoriteColors() const { return FProjectFavoriteColors; }
  void SetProjectFavoriteColors(TColorValueList* value);
  TColorValueList* LocalFavoriteColors() const { return FLocalFavoriteColors; }
  void SetLocalFavoriteColors(TColorValueList* value);
  TColorValueList* LocalRecentColors() const { return FLocalRecentColors; }
  void SetLocalRecentColors(TColorValueList* value);

  // test seam: reads the box as one colour value.
  void GetColorValue(TColorValue* value) const;
  // test seam: sets the box from one colour value.
  void SetColorValue(const TColorValue* value);

  void AfterConstruction();
  void UpdatePopupLayout();
  void UpdatePopupPosition();
  void DropDown(bool IsDispatchEvent);
  void Close(bool IsDispatchEvent);
  bool IsDroppedDown() const;
  void UpdateColor(QObject* Sender, TAlphaColor AColor, bool IsCauseByMouse, TNotifyChangeMode ChangeMode);
  void SyncSubControls(QObject* Sender, TAlphaColor AColor, bool IsCommit);
  void DoChange(TNotifyChangeMode ChangeMode);

  // The drop-down and its parts; null until the first opening.
  QWidget* Popup() const { return FPopup; }
  TColorSelector* ColorGrid() const { return FColorGrid; }
  TRecentColorSelector* RecentColorSelector() const { return FRecentColorSelector; }
  TFavColorSelector* ProjectFavColorSelector() const { return FProjectFavColorSelector; }
  TFavColorSelector* LocalFavColorSelector() const { return FLocalFavColorSelector; }
  TColorEdit* ColorEdit() const { return FColorEdit; }
  TAlphaWorker* AlphaWorker() const { return FAlphaWorker; }
  TGradientWorker* GradientWorker() const { return FGradientWorker; }
  TAdvColorPanel* AdvPanel() const { return FAdvPanel; }
  TLsColorBox* ColorShower() const { return FColorShower; }
  QComboBox* FillKindCombobox() const { return FFillKindCombobox; }
  TLSSpeedButton* NullColorButton() const { return FNullColorButton; }
  TLSSpeedButton* CopyButton() const { return FCopyButton; }
  TLSSpeedButton* MoreButton() const { return FMoreButton; }
  TPicker* Picker() const { return FPicker; }
  // t of the layout: the top of the lower sections.
  int LowerSectionsTop() const;

  // These members hold one handler apiece. Assigning another replaces the first, so two listeners
  // need a shared handler.
  TNotifyEvent OnChanging;
  TNotifyEvent OnChanged;
  TNotifyEvent OnExpandModeChange;
  TNotifyEvent OnCloseBox;
  TNotifyEvent OnPopupBox;
  // The user added a project favourite or removed one.
  TNotifyEvent OnProjectFavoritesEdited;

 protected:
  void DoColorChanged(TAlphaColor AColor) override;
  void DoGradientChanged(const TFillGradient& AGradient) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Receives events of the objects this box was installed on as a filter. Returning true stops an
  // event there, so unrelated events have to be passed on.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPopup();
  void ConnectSelector(TColorSelectorBase* selector);
  float SliderAlpha() const;
  void FormMouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
  void FormResize(QObject* sender);
  void ToggleExpandMode(TLsColorBoxExpandMode mode);

  // Owned; a child of the form while shown, which may free it first.
  QPointer<QWidget> FPopup;
  // The part pointers from here on are plain ones. They do not turn null when a widget is deleted,
  // so test FPopup before touching a part.
  QLabel* FFillKindText = nullptr;
  QComboBox* FFillKindCombobox = nullptr;
  TGradientWorker* FGradientWorker = nullptr;
  QWidget* FBaseLayout = nullptr;
  // A plain TLsColorBox, not this class, so it brings no second drop-down inside the first.
  TLsColorBox* FColorShower = nullptr;
  TColorEdit* FColorEdit = nullptr;
  QWidget* FButtonLayout = nullptr;
  TAlphaWorker* FAlphaWorker = nullptr;
  TLSSpeedButton* FMoreButton = nullptr;
  TLSSpeedButton* FCopyButton = nullptr;
  TLSSpeedButton* FNullColorButton = nullptr;
  TPicker* FPicker = nullptr;
  TColorSelector* FColorGrid = nullptr;
  TRecentColorSelector* FRecentColorSelector = nullptr;
  TAdvColorPanel* FAdvPanel = nullptr;
  TFavColorSelector* FProjectFavColorSelector = nullptr;
  TFavColorSelector* FLocalFavColorSelector = nullptr;
  QLabel* FProjectFavPanelSwithButton = nullptr;
  QLabel* FLocalFavPanelSwithButton = nullptr;
  QLabel* FProjectFavPanelSwithLabel = nullptr;
  QLabel* FLocalFavPanelSwithLabel = nullptr;
  QWidget* FFavPanelSplitLine = nullptr;

  TColorValueList FPrevColors;
  TColorValueList* FProjectFavoriteColors = nullptr;
  TColorValueList* FLocalFavoriteColors = nullptr;
  TColorValueList* FLocalRecentColors = nullptr;
  TAlphaColor FPrevColor = 0;
  bool FIsUseGradient = true;
  bool FIsUseAlpha = true;
  TLsColorBoxExpandModes FExpandModes;
  bool FShowRecentColors = false;
  bool FShowFavoriteColors = false;
  bool FShowPicker = false;
  // A plain bool without atomicity, so it is meaningful only while it is read and written on one
  // thread.
  bool FSyncThreadDoing = false;
  QPointer<QWidget> FCurrentActiveForm;
  TFormUIManager* FHookManager = nullptr;
  bool FHookedOnDialog = false;
  // Starts as a null rectangle, which contains no point, so a hit test against it fails until it
  // is set.
  QRect FStateButtonRect;
};

}  // namespace tavlo
