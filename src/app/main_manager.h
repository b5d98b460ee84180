#pragma once

#include <QString>

namespace tavlo {

class TFeskGroup;
class TFeskComponent;

namespace app {

class TFrm_Main;

// The main window's display operations and its handlers of page-editor events,
// kept apart from the window class. It has no state of its own: it works on the
// window's fields and controls.
class TMainManager {
 public:
  explicit TMainManager(TFrm_Main& AForm) : FForm(AForm) {}

  // The work status label: project, page path and size, or the saving notice
  // of a large project when ALargeCheck is asked.
  void UpdatePageWorkStatus(bool ARepaint, bool ALargeCheck);
  // The selection label above the property panel.
  void UpdateSelComName();
  // The status bar is never hidden, only flattened.
  void SetStatusBarVisible(bool AVisible);
  // The page editor's active group; none without a page editor.
  TFeskGroup* GetActiveGroup() const;

  // Page-editor events.
  void OnError(const QString& AErrorName);
  void OnTriggerExternalLinkEvent(TFeskComponent* ACom);

 private:
  TFrm_Main& FForm;
};

}  // namespace app
}  // namespace tavlo
