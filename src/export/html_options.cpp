/*
 * Gathers the browser settings of a prototype into one record and turns that record into text.
 * Init copies the stored export and preview settings and derives the shell name through
 * HtmlShellName; ToJSONString then writes the fields out, with the background passed through
 * CoverColorToString. The two steps are independent, so a caller may fill or change fields by hand
 * before writing.
 */
#include "export/html_options.h"

#include <nlohmann/json.hpp>

#include "foundation/app_option.h"

namespace tavlo {

// Any shell other than SoAndroid gets the iPhone or iPad name.
QString HtmlShellName(TShellOS AShellOS, TFeskPlatform APlatform) {
  const bool android = AShellOS == TShellOS::SoAndroid;
  switch (APlatform) {
    case TFeskPlatform::MtMobile:
      return android ? QStringLiteral("Android") : QStringLiteral("iPhone");
    case TFeskPlatform::MtPad:
      return android ? QStringLiteral("Tablet") : QStringLiteral("iPad");
    default:
      return QString();
  }
}

void THtmlOptions::Init(TShellOS AShellOS, TFeskPlatform APlatform) {
  const TExportData& exportData = GetAppOption().ExportData();
  const TPreviewData& preview = GetAppOption().Preview();
  ShowControlPanel = exportData.IsHtmlShowControllerPanel;
  ShowQRCode = exportData.IsHtmlShowQRCode;
  ShowInvitationInfo = exportData.IsHtmlShowInvitationInfo;
  ShowIOSGuide = exportData.IsHtmlShowIOSGuide;
  HintLinks = preview.IsHintLinksWhenClick;
  ScrollRemarks = preview.IsScrollComments;
  ShellOS = HtmlShellName(AShellOS, APlatform);
  BackgroundColor = preview.PreviewBackgroundColor;
  AlwayDisplayLink = preview.IsPreviewDisplayLinkArea;
  DisplayLinkWhenMouseOver = preview.IsPreviewLinkAreaWhenHover;
  DisplayMarkupCom = preview.IsPreviewDisplayCommentComs;
  DisplayRemarkWhenMouseOver = preview.IsPreviewDisplayRemark;
  IsShowAllPageNode = exportData.IsHtmlShowAllPageNode;
  DisplayRemarkFlag = preview.IsShowRemarkFlag;
  // The viewer program's toolbar choice, not the HTML one.
  IsShowPreviewTools = exportData.IsAppShowPreviewTools;
}

QString THtmlOptions::ToJSONString() const {
  // ordered_json keeps the members in insertion order, so moving a line here changes the output
  // text. ShowInvitationInfo and BrowserIcon are left out.
  nlohmann::ordered_json json;
  json["logo"] = LogoURL.toStdString();
  json["background"] = CoverColorToString(BackgroundColor, false).toStdString();
  json["shell"] = ShellOS.toStdString();
  json["showControlPanel"] = ShowControlPanel;
  json["iOSGuide"] = ShowIOSGuide;
  json["alwaysShowLinks"] = AlwayDisplayLink;
  json["hoverShowLinks"] = DisplayLinkWhenMouseOver;
  json["hoverShowRemarks"] = DisplayRemarkWhenMouseOver;
  json["showComments"] = DisplayMarkupCom;
  json["showQRCode"] = ShowQRCode;
  json["hintLinks"] = HintLinks;
  json["scrollRemarks"] = ScrollRemarks;
  json["isShowAllPageNode"] = IsShowAllPageNode;
  json["isShowPreviewTools"] = IsShowPreviewTools;
  json["showRemarkFlag"] = DisplayRemarkFlag;
  return QString::fromStdString(json.dump());
}

QString THtmlOptions::CoverColorToString(TAlphaColor AColor, bool AWithAlpha) {
  // The colour is packed as alpha, red, green, blue from the top byte down: 0x802D8CF0 gives
  // a=128, r=45, g=140, b=240.
  const unsigned a = (AColor >> 24) & 0xFF;
  const unsigned r = (AColor >> 16) & 0xFF;
  const unsigned g = (AColor >> 8) & 0xFF;
  const unsigned b = AColor & 0xFF;
  // Without alpha that example becomes "#2D8CF0". Each channel is padded to two digits, so 5 is
  // written as "05".
  if (!AWithAlpha) {
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
  }
  // QString::number is locale-free: the point stays a point.
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(r).arg(g).arg(b).arg(QString::number(a / 255.0, 'f', 2));
}

}  // namespace tavlo
