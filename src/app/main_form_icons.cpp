/*
 * Connects the icon libraries to the main window. At start the libraries are loaded and the picker
 * is built into its pane; afterwards a picked icon goes onto the selected components, or becomes a
 * new component when the selection does not take icons. Each path tells bitmap icons from glyph
 * icons by the asset's runtime type, since the two are set through different calls.
 */
#include "app/main_form_icons.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "app/main_form.h"
#include "app/main_manager.h"
#include "assets/icons/icon_manager.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "core/asset_data.h"
#include "editor/page_worker.h"
#include "foundation/errors.h"
#include "foundation/logger.h"

namespace tavlo::app {

namespace {

// Sets the asset on the selected icon kinds as one undo step; false, so the
// icon goes onto the page instead, unless every selected component takes icons.
bool IconOntoSelection(TFrm_Main& form, TFeskBaseIconAsset* asset) {
  TFeskPageWorker* worker = form.FeskPageWorker();
  TFeskGroup* group = worker != nullptr ? worker->GetActiveGroup() : nullptr;
  if (group == nullptr || asset == nullptr) return false;
  const TFeskComList selected = group->SelItems();
  // The empty check is needed because all_of is true for an empty list. One component that takes
  // no icons is enough to refuse: two icons and a text selected together give false.
  const bool takesIcons = !selected.isEmpty() && std::all_of(selected.begin(), selected.end(), [](TFeskComponent* com) {
    return dynamic_cast<IComIconAsset*>(com) != nullptr;
  });
  if (!takesIcons) return false;
  if (auto* png = dynamic_cast<TFeskIconAsset*>(asset)) {
    worker->SetComsIconAsset(*png, selected);
    return true;
  }
  if (auto* glyph = dynamic_cast<TFeskSvgAsset*>(asset)) {
    // The cast picks the overload for glyph data.
    worker->SetComsIconAsset(static_cast<const ISvgAssetData&>(*glyph), selected);
    return true;
  }
  return false;
}

void ShowIconLibraryError(QWidget* pane, const QString& text) {
  auto* label = new QLabel(text, pane);
  label->setObjectName(QStringLiteral("IconLibraryError"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setMargin(12);
  // Relies on the pane having a layout, which InitIconLibrary makes sure of first.
  pane->layout()->addWidget(label);
}

}  // namespace

QString GiveLibraryIcon(TFeskComponent* com, TFeskBaseIconAsset* asset) {
  auto* target = dynamic_cast<IComIconAsset*>(com);
  if (!target || !asset) return {};
  QString property;
  if (auto* png = dynamic_cast<TFeskIconAsset*>(asset)) {
    TIconAssetAdapter value(png);
    target->SetIconData(&value);
    property = QStringLiteral("IconData");
  } else if (auto* glyph = dynamic_cast<TFeskSvgAsset*>(asset)) {
    TSvgAssetAdapter value(glyph);
    target->SetSvgData(&value);
    property = QStringLiteral("SvgData");
  }
  // Only an asset that matched one of the two kinds enters the recent list.
  if (!property.isEmpty()) asset->AddRecent();
  return property;
}

void InitIconLibrary(TFrm_Main& form, QWidget* pane) {
  if (!pane->layout()) {
    auto* fill = new QVBoxLayout(pane);
    fill->setContentsMargins(0, 0, 0, 0);
  }
  TIconManager& icons = GetIconManager();
  QString failure;
  try {
    icons.LoadLibrary();
  } catch (const std::exception& e) {
    // The program's own exception type carries its text as a QString; for others the what() bytes
    // are read as UTF-8.
    const auto* own = dynamic_cast<const Exception*>(&e);
    failure = own ? own->Message() : QString::fromUtf8(e.what());
    TLogger::GetInstance().Error(QStringLiteral("icon libraries: ") + failure);
  }
  // The panel is built even after a failed load, and the error label is then added to the same
  // layout below it.
  icons.CreateLibPanel(pane);
  if (!failure.isEmpty()) ShowIconLibraryError(pane, failure);
  TFeskIconEvent& events = icons.Event();
  // The handlers hold the window by reference, so it has to live as long as they can be called.
  events.OnSearchEvent = [&form](TFeskBaseIconAsset* asset) {
    if (!asset || form.FeskPageWorker() == nullptr) return;
    if (IconOntoSelection(form, asset)) return;
    // The empty point is not used here: the true before it asks for the view's corner.
    TMainManager(form).InsertComponentFromLibrary(QStringLiteral("Icon"), true, QPointF(), asset);
  };
  events.OnStartDragEvent = nullptr;  // the list drags by itself
  events.OnEndDragEvent = [&form](QWidget*, TFeskBaseIconAsset* asset) {
    TFeskPageWorker* worker = form.FeskPageWorker();
    if (worker == nullptr) return;
    // The result is dropped on purpose of the flow: with no fitting selection nothing is added
    // here, and the top layer is hidden either way.
    IconOntoSelection(form, asset);
    worker->HideTopLayer();
  };
  events.OnIconClickEvent = nullptr;
}

}  // namespace tavlo::app
