/*
 * Stores an enumeration ordinal with each combo box item by way of a small QObject owned by the
 * box, so row and ordinal may differ.
 */
#include "properties/combo_box_tag_object.h"

#include <QComboBox>

namespace tavlo {

void AddTaggedItem(QComboBox& ABox, const QString& AText, int AOrdinal) {
  auto* tag = new TComboBoxTagObject(AOrdinal, &ABox);
  ABox.addItem(AText, QVariant::fromValue(static_cast<QObject*>(tag)));
}

void ClearTaggedItems(QComboBox& ABox) {
  QList<QObject*> tags;
  // Collected before clear(), which drops the item data and with it the way to the tags.
  for (int i = 0; i < ABox.count(); ++i) tags << ABox.itemData(i).value<QObject*>();
  ABox.clear();
  qDeleteAll(tags);
}

int TaggedOrdinal(const QComboBox& ABox, int AItem) {
  if (AItem < 0 || AItem >= ABox.count()) return -1;
  const auto* tag = qobject_cast<TComboBoxTagObject*>(ABox.itemData(AItem).value<QObject*>());
  return tag != nullptr ? tag->Index() : -1;
}

}  // namespace tavlo
