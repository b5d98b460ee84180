#pragma once

namespace tavlo {

class TFeskGroup;

// Published through the platform's message manager when a group has created
// the children it kept back in its XML.
struct TScrollAreaThreadLoadedMessage {
  TFeskGroup* Sender = nullptr;
};

}  // namespace tavlo
