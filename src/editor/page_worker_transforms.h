#pragma once

// Conversions of the page editor's selection into another kind: a pop-up
// panel, a repeater or a picture. Each is one user action with its own undo
// record.

#include <QString>

namespace tavlo {

class TCmdArray;
class TFeskComponent;
class TFeskGroup;
class TFeskPageWorker;

// The selection moved into a new "PopupPanel" of the root group at the
// selection's place; two undo steps (the deletion, then the panel). None when
// the factory makes no pop-up panel with a content group.
TFeskComponent* TransSelectionToPopupPanel(TFeskPageWorker* AWorker);
TFeskComponent* TransComsToPopupPanel(TFeskPageWorker* AWorker, TFeskComponent* ACom);
// The selection as the seed of a new "Repeater"; one undo step. None without a
// selection, when no group results or the factory makes no repeater.
TFeskComponent* TransSelectionToRepeater(TFeskPageWorker* AWorker);
bool IsPlainGroup(const TFeskComponent* ACom);
// AX replaced by a picture of it, asking first for a group; none when declined.
TFeskComponent* TransGroupToImage(TFeskPageWorker* AWorker, TFeskComponent* AX);
TFeskComponent* TransComToImage(TFeskPageWorker* AWorker, TFeskComponent* AX);
// Takes "Set Text", "Set Color" and "Set Text Color" aimed at ATargetID out of
// the interactions of AC and everything below it; each entry changed is
// recorded into AUndo so that undo brings it back.
void RemoveTextColorCmds(TFeskComponent* AC, const QString& ATargetID, TCmdArray* AUndo);

}  // namespace tavlo
