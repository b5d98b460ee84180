#include "app/main_form_icons.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/main_form.h"
#include "app/main_manager.h"
#include "assets/icons/icon_manager.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "core/asset_data.h"
#include "editor/page_worker.h"
#include "foundation/errors.h"
#include "foundation/logger.h"

namespace tavlo::app {

namespace {

TIconOntoSelection& IconOntoSelectionHook() {
  static TIconOntoSelection hook;
  return hook;
}

// Applies the asset to the selection through the hook; false when it did not.
bool IconOntoSelection(TFrm_Main& form, TFeskBaseIconAsset* asset) {
  const TIconOntoSelection& hook = IconOntoSelectionHook();
  if (!hook || !asset) return false;
  if (auto* png = dynamic_cast<TFeskIconAsset*>(asset)) return hook(form, png, nullptr);
  if (auto* glyph = dynamic_cast<TFeskSvgAsset*>(asset)) return hook(form, nullptr, glyph);
  return false;
}

void ShowIconLibraryError(QWidget* pane, const QString& text) {
  auto* label = new QLabel(text, pane);
  label->setObjectName(QStringLiteral("IconLibraryError"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setMargin(12);
  pane->layout()->addWidget(label);
}

}  // namespace

void SetIconOntoSelection(TIconOntoSelection hook) { IconOntoSelectionHook() = std::move(hook); }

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
    const auto* own = dynamic_cast<const Exception*>(&e);
    failure = own ? own->Message() : QString::fromUtf8(e.what());
    TLogger::GetInstance().Error(QStringLiteral("icon libraries: ") + failure);
  }
  icons.CreateLibPanel(pane);
  if (!failure.isEmpty()) ShowIconLibraryError(pane, failure);
  TFeskIconEvent& events = icons.Event();
  events.OnSearchEvent = [&form](TFeskBaseIconAsset* asset) {
    if (!asset || form.FeskPageWorker() == nullptr) return;
    if (IconOntoSelection(form, asset)) return;
    TMainManager(form).InsertComponentFromLibrary(QStringLiteral("Icon"), true, QPointF(), asset);
  };
  events.OnStartDragEvent = nullptr;  // the list drags by itself
  events.OnEndDragEvent = [&form](QWidget*, TFeskBaseIconAsset* asset) {
    TFeskPageWorker* worker = form.FeskPageWorker();
    if (worker == nullptr) return;
    IconOntoSelection(form, asset);
    worker->HideTopLayer();
  };
  events.OnIconClickEvent = nullptr;
}

}  // namespace tavlo::app
