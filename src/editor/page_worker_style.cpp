/*
 * Copies the style of one component onto others and puts bitmap or SVG icons on components, with
 * each operation gathered into one undoable TPropertyCmd. Copying starts by storing a source in
 * FCurrentSourceStyleCom; pasting hands that source and the active group's selection to
 * CopyComStyle. The icon setters delegate to an apply method and then move the focus to the
 * selection frame. All three routines that change components first check IsCurrentPageEditable,
 * and they read old values before calling a setter because the command needs both sides. They end
 * by giving the command to FUndoManager, if there is one, and marking the page modified.
 */
#include <QScopeGuard>

#include "components/base/component_commands.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/basic/legacy_icon_kinds.h"
#include "core/asset_data.h"
#include "core/prop_map.h"
#include "core/published_props.h"
#include "core/undo_manager.h"
#include "document/document_globals.h"
#include "document/page_tree.h"
#include "document/page_upgrade_environment.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

// Set once more after the others, since they depend on properties set in the same step.
const QStringList& StyleAppliedTwice() {
  static const QStringList names{QStringLiteral("Radius"), QStringLiteral("FontWeightStyle"),
                                 QStringLiteral("ColumnCount")};
  return names;
}

// The source class's style-copyable published properties, in declaration order.
QStringList StyleCopyNames(const QObject& ASource) {
  QStringList names;
  for (const QMetaProperty& prop : PublishedProperties(*ASource.metaObject())) {
    const QString name = QString::fromLatin1(prop.name());
    if (TPropMap::GetIsSupportStyleCopy(name)) names << name;
  }
  return names;
}

// Asks the component's own class, so a source property that a target of another kind lacks is
// skipped instead of set.
bool Publishes(const QObject& ACom, const QString& AName) {
  return HasPublishedProperty(*ACom.metaObject(), AName);
}

// The published value, or nothing for a kind without that property.
QVariant IconValue(TFeskComponent* ACom, const QString& AName) {
  return Publishes(*ACom, AName) ? ACom->GetComponentPropValue(AName) : QVariant();
}

// Call this after the setter: the new value is read here, while AOld must come from IconValue
// before the change. Both helpers make the same test, so the empty value IconValue gives for an
// unpublished property is never recorded.
void RecordIconValue(TPropertyCmd& ACmd, TFeskComponent* ACom, const QString& AName, const QVariant& AOld) {
  if (Publishes(*ACom, AName)) ACmd.AddPropValue(ACom, AName, AOld, ACom->GetComponentPropValue(AName), false, false);
}

bool IsOldIconKind(QObject* ACom) {
  return qobject_cast<TFeskIconLabel*>(ACom) != nullptr || qobject_cast<TFeskIconButton*>(ACom) != nullptr ||
         qobject_cast<TFeskAlarmIcon*>(ACom) != nullptr;
}

// Null entries give a null cast and don't count. Without an icon component the apply methods
// return before creating a command, so the page isn't marked modified.
bool AnyIconCom(const TFeskComList& AList) {
  return std::any_of(AList.begin(), AList.end(),
                     [](TFeskComponent* com) { return dynamic_cast<IComIconAsset*>(com) != nullptr; });
}

}  // namespace

bool TFeskPageWorker::IsCurrentPageEditable() {
  // A team project's page changes only while this user holds it.
  if (GetCurrentProjectType() != TFeskProjectType::ptTeamProject) return true;
  // In a team project, having no current page counts as not editable.
  return FCurrentPage != nullptr && FCurrentPage->IsLockedEditor();
}

void TFeskPageWorker::StartCopyStyle() {
  TFeskComponent* one = FActiveGroup != nullptr ? FActiveGroup->GetSelOneItem() : nullptr;
  // Without an active group this stores null, dropping any source remembered earlier.
  FCurrentSourceStyleCom = one;
}

void TFeskPageWorker::PasteComStyleFromCurrent() {
  if (FActiveGroup == nullptr) return;
  CopyComStyle(CurrentSourceStyleCom(), FActiveGroup->SelItems(), true);
}

void TFeskPageWorker::CopyComStyle(TFeskComponent* ASourceCom, const TFeskComList& ADestComList,
                                   bool IsNotifyPropertiesChange) {
  if (ASourceCom == nullptr || ADestComList.isEmpty() || !IsCurrentPageEditable()) return;
  // Targets are held by guard: a selection refresh after one target may free none,
  // but nothing here may outlive its component.
  const QPointer<TFeskComponent> source(ASourceCom);
  QList<QPointer<TFeskComponent>> targets;
  for (TFeskComponent* com : ADestComList) {
    // The remembered source is left out even when ASourceCom is a different component, so a copy
    // never restyles it.
    if (com != nullptr && com != FCurrentSourceStyleCom.data() && com != ASourceCom) targets << com;
  }
  if (targets.isEmpty()) return;
  const QStringList names = StyleCopyNames(*source);
  auto cmd = std::make_unique<TPropertyCmd>();
  cmd->SetIsAutoSelected(false);
  for (const QPointer<TFeskComponent>& target : targets) {
    if (target.isNull() || source.isNull()) continue;
    QList<QPair<QString, QVariant>> kept;
    for (const QString& name : names) {
      if (!Publishes(*target, name)) continue;
      const QVariant value = source->GetComponentPropValue(name);
      // All old values are read before the first set below, so a setter that also changes another
      // property can't spoil what undo restores.
      const QVariant old = target->GetComponentPropValue(name);
      kept << qMakePair(name, value);
      cmd->AddPropValue(target, name, old, value, false, true);
    }
    // An auto-sized target may move or resize with its new font; its bounds are
    // recorded after the style so that undo puts them back last, unchanged ones
    // too: undoing the style re-fits the text and may move it by its alignment.
    const QStringList bounds{QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"), QStringLiteral("Height")};
    QList<QVariant> oldBounds;
    // Must run before the style is set, as a new font can already change these.
    for (const QString& name : bounds) oldBounds << target->GetComponentPropValue(name);
    QList<QPair<QString, QVariant>> again;
    for (const auto& [name, value] : kept) {
      target->SetComponentPropValue(name, value);
      if (StyleAppliedTwice().contains(name)) again << qMakePair(name, value);
    }
    // With names A, Radius, B the order of sets is A, Radius, B, Radius, so the second Radius sees
    // B's new value.
    for (const auto& [name, value] : again) target->SetComponentPropValue(name, value);
    // Read after both passes: a Width that went from 80 to 96 is recorded as 80 and 96, an
    // untouched X of 10 as 10 and 10.
    for (int i = 0; i < bounds.size(); ++i)
      cmd->AddPropValue(target, bounds[i], oldBounds[i], target->GetComponentPropValue(bounds[i]), false, false);
    if (IsNotifyPropertiesChange) UpdateSelection(true);
  }
  // One command covers all targets, so a single undo reverts the whole paste.
  if (FUndoManager) FUndoManager->AddCommand(std::move(cmd));
  SetCurrentPageIsModified(true);
}

void TFeskPageWorker::SetComsIconAsset(IIconAssetData& Asset, const TFeskComList& ASelComList) {
  ApplyBitmapIconAsset(Asset, ASelComList);
  if (FSelFrame != nullptr) FSelFrame->setFocus();
}

void TFeskPageWorker::SetComsIconAsset(const ISvgAssetData& Asset, const TFeskComList& ASelComList) {
  ApplySvgIconAsset(Asset, ASelComList);
  if (FSelFrame != nullptr) FSelFrame->setFocus();
}

void TFeskPageWorker::ApplyBitmapIconAsset(IIconAssetData& Asset, const TFeskComList& ASelComList) {
  if (!AnyIconCom(ASelComList) || !IsCurrentPageEditable()) return;
  TIconAssetAdapter adapter(&Asset);
  auto cmd = std::make_unique<TPropertyCmd>();
  const QString svgName = QStringLiteral("SvgData");
  const QString iconName = QStringLiteral("IconData");
  for (TFeskComponent* com : ASelComList) {
    auto* icon = dynamic_cast<IComIconAsset*>(com);
    if (icon == nullptr) continue;
    // Both properties are read before SetIconData, since setting one kind of icon may affect the
    // other.
    const QVariant oldSvg = IconValue(com, svgName);
    const QVariant oldIcon = IconValue(com, iconName);
    icon->SetIconData(&adapter);
    RecordIconValue(*cmd, com, svgName, oldSvg);
    RecordIconValue(*cmd, com, iconName, oldIcon);
    com->Repaint();
  }
  if (FUndoManager) FUndoManager->AddCommand(std::move(cmd));
  SetCurrentPageIsModified(true);
  if (IPngIconSource* source = PageUpgradeEnvironment().IconSource) source->AddRecent(Asset);
}

void TFeskPageWorker::ApplySvgIconAsset(const ISvgAssetData& Asset, const TFeskComList& ASelComList) {
  if (!AnyIconCom(ASelComList) || !IsCurrentPageEditable()) return;
  auto cmd = std::make_unique<TPropertyCmd>();
  TSvgAssetAdapter adapter(&Asset);
  // What was applied before a failure is still recorded.
  const auto record = qScopeGuard([&] {
    // Runs on every exit from here on, exceptions included. The command is declared before the
    // guard and so still exists when the guard fires; on a normal return this happens after
    // AddRecent.
    if (FUndoManager) FUndoManager->AddCommand(std::move(cmd));
    SetCurrentPageIsModified(true);
  });
  // A glyph clears a bitmap icon, so both values are recorded for undo.
  const QString svgName = QStringLiteral("SvgData");
  const QString iconName = QStringLiteral("IconData");
  for (TFeskComponent* com : ASelComList) {
    auto* icon = dynamic_cast<IComIconAsset*>(com);
    if (icon == nullptr) continue;
    if (IsOldIconKind(com)) {
      TAlert::Ok(Msg(TFeskMessageID::msgOldVersionIcon) + QStringLiteral("\r\n\r\n") +
                 QString(Msg(TFeskMessageID::msgReplaceOldVersionIcon)).replace(QStringLiteral("%s"), com->DisplayName()));
      // Only this component is skipped; the rest of the selection still gets the icon, and each
      // old one brings its own message.
      continue;
    }
    const QVariant oldSvg = IconValue(com, svgName);
    const QVariant oldIcon = IconValue(com, iconName);
    icon->SetSvgData(&adapter);
    com->Repaint();
    RecordIconValue(*cmd, com, svgName, oldSvg);
    RecordIconValue(*cmd, com, iconName, oldIcon);
  }
  if (IPngIconSource* source = PageUpgradeEnvironment().IconSource) source->AddRecent(Asset);
}

}  // namespace tavlo
