#pragma once

#include <QObject>

class QComboBox;

namespace tavlo {

// The enumeration ordinal of one item of an enumeration drop-down list, owned
// by the list, so that items may skip ordinals.
class TComboBoxTagObject : public QObject {
  Q_OBJECT

 public:
  TComboBoxTagObject(int AIndex, QObject* AOwner) : QObject(AOwner), FIndex(AIndex) {}
  int Index() const { return FIndex; }

 private:
  qint32 FIndex;
};

// Adds an item carrying a tag object with the ordinal.
void AddTaggedItem(QComboBox& ABox, const QString& AText, int AOrdinal);
// Removes the items and frees their tag objects.
void ClearTaggedItems(QComboBox& ABox);
// The ordinal of the item at AItem; -1 when it has no tag object.
int TaggedOrdinal(const QComboBox& ABox, int AItem);

}  // namespace tavlo
