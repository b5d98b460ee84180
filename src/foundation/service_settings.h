#pragma once

#include <QString>

namespace tavlo {

// Addresses and client values of the web services. Each has a default and may be
// overridden by the file "services.ini" in the data root (section [services]),
// so a deployment can point the client at its own servers.
struct TServiceSettings {
  QString ApiBase;          // service API, path ends with the version segment
  QString WebBase;          // web site
  QString DocBase;          // help articles
  QString PublishBase;      // published prototypes
  QString SupportMail;
  QString CompanionURL;     // the companion product's web address
  QString ChatGroupURL;     // community pages opened from the menu
  QString TeamChatURL;
  QString ChatGroupRedirectPath;  // web-site paths that redirect to those pages
  QString TeamChatRedirectPath;
  // The number of the users' chat group; empty hides the line that names it.
  QString ChatGroupNumber;
  // Follow-us and design-file import pages of the help menu; empty turns the
  // menu command off.
  QString FollowSocial1URL;
  QString FollowSocial2URL;
  QString JoinCommunityURL;
  QString ImportDesignFileURL;
  // Phone preview: help pages (English and Chinese interface), the page a
  // browser is sent to instead of the project, and the phone app's download
  // page; empty turns the link off.
  QString PhonePreviewHelpURL;
  QString PhonePreviewHelpZhURL;
  QString PhonePreviewNeedAppURL;
  QString PhonePreviewDownloadURL;
  // The format painter's help page, for a Chinese interface and for the others.
  QString FormatPainterHelpURLChinese;
  QString FormatPainterHelpURL;
  QString SigningSecret;    // shared with the account service; never logged
  QString ClientVersion;
  QString SystemName;       // platform name sent with every service call
  QString UserAgent;
  // The photo search of the image import dialog: the search address, the picture
  // address with "{farm}", "{server}", "{id}" and "{secret}", the method name, the
  // key (never logged) and the name of the call the JSON reply is wrapped in.
  // Empty by default; without the two addresses the search is not offered.
  QString PhotoSearchURL;
  QString PhotoImageURL;
  QString PhotoSearchMethod;
  QString PhotoSearchKey;
  QString PhotoReplyWrapper;
  // The design-system service: its API base, its web site (with its query) and
  // its help page. Empty by default; while the API base is empty nothing is sent.
  QString DesignApiBase;
  QString DesignWebURL;
  QString DesignHelpURL;

  static TServiceSettings Defaults();
};

// Hosts under the reserved "example" domain (the defaults) stand for "no
// service configured": nothing is sent to them. An address without a host is
// not a service address and is left to its caller.
bool IsUnconfiguredServiceAddress(const QString& AURL);
// Whether the service API base names a real host.
bool IsServiceApiConfigured();
// What a request to an unconfigured service fails with.
QString NoServiceConfiguredText();

// The settings in force; loaded from the override file on first use.
TServiceSettings& GetServiceSettings();
// Defaults plus the override file; replaces the settings in force.
void LoadServiceSettings();

}  // namespace tavlo
