#pragma once

#include <QString>
#include <functional>

namespace tavlo::app {

enum class TExternalLinkResult { Opened, Declined, Refused, Empty };

// Opens a component's external link. Web and mail links (http, https, mailto)
// open at once; a link to a program or script is refused with a notice; any
// other link (a document, a folder, another scheme) opens only after the user
// agreed. A project may come from anybody, so its links must not run programs.
TExternalLinkResult OpenExternalLink(const QString& AURL);

// Whether the local file is a program or script the desktop would run.
bool IsRunnableFile(const QString& APath);

}  // namespace tavlo::app
