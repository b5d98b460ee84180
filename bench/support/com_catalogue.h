#pragma once

// The shipped component catalogue with English texts, loaded once per program.

#include "components/base/com_model_manager.h"

namespace tavlo::bench {

inline void LoadComCatalogue() {
  static const bool loaded = [] {
    ComModelManager().SetLocaleSource([] { return TFeskLanguageLocale::mslEnglish; });
    ComModelManager().Init(TFeskComponentSkinType::McWireframe);
    return ComModelManager().Load();
  }();
  (void)loaded;
}

}  // namespace tavlo::bench
