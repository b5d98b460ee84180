#pragma once

// How an exported or published prototype behaves in a browser: the one record
// the HTML package, the cloud publish and the team publish send along.

#include <QString>

#include "foundation/option_types.h"
#include "platform/alpha_color.h"

namespace tavlo {

struct THtmlOptions {
  bool ShowControlPanel = false;
  bool ShowQRCode = false;
  bool ShowInvitationInfo = false;  // carried, never written
  bool ShowIOSGuide = false;
  QString ShellOS;
  TAlphaColor BackgroundColor = 0;
  QString BrowserIcon;  // a local picture file; travels as a file, never in the text
  bool HintLinks = false;
  bool ScrollRemarks = false;
  bool IsShowAllPageNode = false;
  bool IsShowPreviewTools = false;
  bool AlwayDisplayLink = false;
  bool DisplayLinkWhenMouseOver = false;
  bool DisplayRemarkWhenMouseOver = false;
  bool DisplayMarkupCom = false;
  bool DisplayRemarkFlag = false;
  QString LogoURL;

  // Fills the record from the settings alone; BrowserIcon and LogoURL stay.
  void Init(TShellOS AShellOS, TFeskPlatform APlatform);
  // One line of JSON, fifteen members in a fixed order.
  QString ToJSONString() const;
  // "#RRGGBB", or "rgba(r,g,b,a)" with the alpha as a fraction of two decimals.
  static QString CoverColorToString(TAlphaColor AColor, bool AWithAlpha);
};

// The shell a phone or pad project is shown in: "iPhone"/"Android",
// "iPad"/"Tablet"; empty for every other platform.
QString HtmlShellName(TShellOS AShellOS, TFeskPlatform APlatform);

}  // namespace tavlo
