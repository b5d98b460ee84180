#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/editor_types.h"
#include "foundation/named_enum.h"
#include "toolkit/custom_tool_bar.h"

namespace tavlo {

class TFeskComponent;
class TFeskPageWorker;

TAVLO_ENUM(TFeskAssistControlType, actButton, actComboEdit, actColorBox)

// One item of the assist toolbar: its action, its control, its picture and hint.
struct TFeskComAssistItem {
  TFeskComAssistActionKind Kind = TFeskComAssistActionKind::asList;
  TFeskAssistControlType ControlType = TFeskAssistControlType::actButton;
  QString IconAssets;
  QString Tooltip;
  static TFeskComAssistItem Create(TFeskComAssistActionKind AKind, TFeskAssistControlType AControlType,
                                   const QString& AIconAssets, const QString& ATooltip);
};

// The fixed list of all items, in the order they stand on the bar; the
// tooltips are read from the language table when the list is built.
class TFeskComAssistConfig {
 public:
  static TFeskComAssistConfig& Instance();
  const QList<TFeskComAssistItem>& Items() const { return FItems; }

 private:
  TFeskComAssistConfig();
  QList<TFeskComAssistItem> FItems;
};

using TFeskComAssistActionExecuteEvent =
    std::function<void(QObject* Sender, TFeskComponent* SelCom, TFeskComAssistActionKind ActionKind)>;

// The small bar next to the single selected component whose kind offers quick
// actions (IAssistToolbarCom). It lives over the page's view and follows the
// component when the page scrolls or zooms.
class TAssistToolbar : public TCustomToolBar {
  Q_OBJECT
 public:
  explicit TAssistToolbar(TFeskPageWorker* APageWorker);
  ~TAssistToolbar() override;

  // Binds the bar to the single selected component and shows or hides it.
  void Refresh();
  // Places the bar next to the component, or hides it when the component is out of view.
  void UpdatePos();
  void ShowSelf();
  void HideSelf();

  TFeskComponent* CurrentSelCom() const;
  void SetCurrentSelCom(TFeskComponent* Value);
  TFeskComAssistActionKinds ActionKinds() const { return FActionKinds; }
  bool CanShow() const { return FCanShow; }
  // The control of an item; null for kinds without one.
  // test seam: lets tests click an item of the toolbar.
  QWidget* ItemControl(TFeskComAssistActionKind AKind) const;

  TFeskComAssistActionExecuteEvent OnActionExecute;

 private:
  void CreateItems();
  void UpdateItems();
  void ExecuteAction(TFeskComAssistActionKind AKind, const QVariant& AValue);
  QWidget* PlacementParent() const;

  TFeskPageWorker* FPageWorker = nullptr;
  TFeskComAssistActionKinds FActionKinds;
  QPointer<QObject> FCurrentSelCom;
  bool FCanShow = false;
  QList<QWidget*> FItemControls;
};

}  // namespace tavlo
