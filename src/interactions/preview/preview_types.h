#pragma once

namespace tavlo {

// Where the navigation bar and the navigation keys move the preview.
enum class TNavigateType { stHome, stBack, stForward, stPlayback };

}  // namespace tavlo
