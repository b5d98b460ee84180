#pragma once

namespace tavlo {

// Makes the editor's embedded pictures (the device pictures of the shell frame,
// the screen-rotation picture and the hand cursors) known to the resource
// lookups; safe to call any number of times.
void InitEditorPictures();

}  // namespace tavlo
