// Moving and sizing the selection by keyboard, and stepping the text size.

#include <algorithm>
#include <memory>

#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_text_component.h"
#include "components/base/table_interfaces.h"
#include "components/data/table/table_undo.h"
#include "core/dispatcher_messages.h"
#include "core/published_props.h"
#include "core/undo_manager.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

constexpr int kMinTextSize = 8;
constexpr int kMaxTextSize = 72;

TFeskTextComponent* TextSizeCom(TFeskComponent* ACom) {
  auto* text = qobject_cast<TFeskTextComponent*>(ACom);
  if (text == nullptr || !HasPublishedProperty(*ACom->metaObject(), u"TextSize")) return nullptr;
  return text;
}

void DispatchBoundsChange(TFeskComponent* ACom) {
  ACom->DispatchEvent(std::make_unique<TFeskComBoundsChangeMessage>(), false);
}

}  // namespace

void TFeskPageWorker::MoveCom(TPosDirection Direction, bool IsSnapGridStep) {
  if (FActiveGroup == nullptr || FSelFrame == nullptr) return;
  const TFeskComList sel = FActiveGroup->SelItems();
  // A table in cell mode moves its cell selection instead; nothing is recorded.
  if (auto* table = sel.size() == 1 ? dynamic_cast<ITable*>(sel.first()) : nullptr; table != nullptr && !table->IsSelectTable()) {
    if (ITableEditor* editor = table->GetEditor()) editor->CloseTextInputer();
    table->SwitchSelect(Direction);
    return;
  }
  if (sel.isEmpty()) return;
  for (TFeskComponent* com : sel) {
    if (!com->CanMove()) return;
  }
  const float step = IsSnapGridStep ? static_cast<float>(FParams->SnapGridSize()) : 1.0f;
  const QRectF area = GetComsAvailablePositionArea();
  const qreal maxX = area.right() - FSelFrame->Width();
  const qreal maxY = area.bottom() - FSelFrame->Height();
  const QPointF old = FSelFrame->Position();
  qreal x = old.x();
  qreal y = old.y();
  switch (Direction) {
    case TPosDirection::DtLeft: x -= step; break;
    case TPosDirection::DtRight: x += step; break;
    case TPosDirection::DtUp: y -= step; break;
    case TPosDirection::DtDown: y += step; break;
  }
  // A selection wider than the area ends at maxX, left of the area.
  if (x < area.left()) x = area.left();
  if (y < area.top()) y = area.top();
  if (x > maxX) x = maxX;
  if (y > maxY) y = maxY;
  float dx = 0;
  float dy = 0;
  if (Direction == TPosDirection::DtLeft || Direction == TPosDirection::DtRight) {
    dx = static_cast<float>(x - old.x());
    FSelFrame->SetPosition(QPointF(x, old.y()));
  } else {
    dy = static_cast<float>(y - old.y());
    FSelFrame->SetPosition(QPointF(old.x(), y));
  }
  auto cmd = std::make_unique<TPropertyCmd>();
  const QString nameX = QStringLiteral("X");
  const QString nameY = QStringLiteral("Y");
  for (TFeskComponent* com : sel) {
    if (dx != 0) {
      const QVariant before = com->GetComponentPropValue(nameX);
      com->SetX(com->GetX() + dx);
      cmd->AddPropValue(com, nameX, before, com->GetComponentPropValue(nameX), false, false);
    }
    if (dy != 0) {
      const QVariant before = com->GetComponentPropValue(nameY);
      com->SetY(com->GetY() + dy);
      cmd->AddPropValue(com, nameY, before, com->GetComponentPropValue(nameY), false, false);
    }
    if (dx != 0 || dy != 0) DispatchBoundsChange(com);
  }
  UpdateAssistToolbarPos();
  if (FUndoManager) FUndoManager->AddCommand(std::move(cmd));
  RefreshLinkDragButtonbars();
  for (qsizetype i = 0; i < sel.size(); ++i) NotifyPropertiesChange(nullptr, {nameX, nameY});
}

void TFeskPageWorker::SizeComByOnePixel(TPosDirection Direction) {
  if (FActiveGroup == nullptr) return;
  const TFeskComList sel = FActiveGroup->SelItems();
  if (sel.isEmpty()) return;
  const bool hori = Direction == TPosDirection::DtLeft || Direction == TPosDirection::DtRight;
  const TDirection mode = hori ? TDirection::SmHori : TDirection::SmVert;
  const bool anySizable = std::any_of(sel.begin(), sel.end(), [mode](TFeskComponent* com) {
    return com->SizeModes().Contains(mode) && !com->IsAutoSize() && !com->Locked();
  });
  if (!anySizable) return;
  const QRectF area = GetComsAvailablePositionArea();
  TTableSizeRecord tables(sel);
  auto cmd = std::make_unique<TPropertyCmd>();
  const QString nameW = QStringLiteral("Width");
  const QString nameH = QStringLiteral("Height");
  bool changed = false;
  for (TFeskComponent* com : sel) {
    const QVariant oldW = com->GetComponentPropValue(nameW);
    const QVariant oldH = com->GetComponentPropValue(nameH);
    if (!com->SizeLocked() && !com->IsAutoSize() && com->SizeModes().Contains(mode)) {
      const float w = com->Width();
      const float h = com->Height();
      const QSizeF minSize = com->GetMinSize();
      bool stepped = false;
      switch (Direction) {
        case TPosDirection::DtLeft:
          stepped = w - 1 >= minSize.width();
          if (stepped) com->SetWidth(w - 1);
          break;
        case TPosDirection::DtRight:
          stepped = com->GetX() + w + 1 <= area.right();
          if (stepped) com->SetWidth(w + 1);
          break;
        case TPosDirection::DtUp:
          stepped = h - 1 >= minSize.height();
          if (stepped) com->SetHeight(h - 1);
          break;
        case TPosDirection::DtDown:
          stepped = com->GetY() + h + 1 <= area.bottom();
          if (stepped) com->SetHeight(h + 1);
          break;
      }
      if (stepped) NotifyPropertiesChange(nullptr, {hori ? nameW : nameH});
    }
    const QVariant newW = com->GetComponentPropValue(nameW);
    const QVariant newH = com->GetComponentPropValue(nameH);
    if (newW != oldW || newH != oldH) {
      DispatchBoundsChange(com);
      changed = true;
    }
    cmd->AddPropValue(com, nameW, oldW, newW, false, false);
    cmd->AddPropValue(com, nameH, oldH, newH, false, false);
  }
  if (FUndoManager) FUndoManager->AddCommand(tables.Finish(std::move(cmd)));
  if (changed && FSelFrame != nullptr) {
    // The frame keeps its place.
    FSelFrame->SetSize(FActiveGroup->GetAvailableComsRect(sel).size());
    ResetLinkDragButtonbars(false);
  }
}

void TFeskPageWorker::SetComPropSizeIncrease() { ChangeComsTextSize(true); }

void TFeskPageWorker::SetComPropSizeDecrease() { ChangeComsTextSize(false); }

void TFeskPageWorker::ChangeComsTextSize(bool IsIncrease) {
  if (FActiveGroup == nullptr) return;
  const TFeskComList sel = FActiveGroup->SelItems();
  if (sel.isEmpty()) return;
  const bool anyStepped = std::any_of(sel.begin(), sel.end(), [](TFeskComponent* com) {
    return TextSizeCom(com) != nullptr && !com->Locked();
  });
  if (!anyStepped) return;
  const QString name = QStringLiteral("TextSize");
  auto cmd = std::make_unique<TPropertyCmd>();
  bool changed = false;
  for (TFeskComponent* com : sel) {
    TFeskTextComponent* text = TextSizeCom(com);
    if (text == nullptr) continue;
    const QVariant before = com->GetComponentPropValue(name);
    const int n = before.toInt();
    const int next = IsIncrease ? n + 1 : n - 1;
    if (!com->Locked() && (IsIncrease ? next <= kMaxTextSize : next >= kMinTextSize)) {
      text->SetTextSize(next);
      com->DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(name, QVariant(next), nullptr, false),
                         false);
      changed = true;
    }
    cmd->AddPropValue(com, name, before, com->GetComponentPropValue(name), false, false);
  }
  if (FUndoManager) FUndoManager->AddCommand(std::move(cmd));
  if (changed) UpdateSelection(true);
}

}  // namespace tavlo
