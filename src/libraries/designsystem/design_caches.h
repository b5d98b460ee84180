#pragma once

// The caches of the design-system client: the library list and selected library,
// resource files and thumbnails, the download queue and the comparison of copies.
#include "libraries/designsystem/design_img_cache.h"
#include "libraries/designsystem/design_lib_compare.h"
#include "libraries/designsystem/design_resource_cache.h"
#include "libraries/designsystem/download_queue.h"
