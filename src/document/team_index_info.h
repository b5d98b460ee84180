#pragma once

// Turning a team project's container into a personal one's index.

#include <QByteArray>

namespace tavlo {

// Rewrites "Main.tvlk" inside the project ZIP held in AStream: a new root
// identifier, and the "enterprise" element removed. False when the stream holds
// no readable index (the stream is then unchanged).
bool ClearStreamIndexTeamInfo(QByteArray& AStream);

}  // namespace tavlo
