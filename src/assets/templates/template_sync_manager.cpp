/*
 * Talks to the template service in two ways: GET requests for categories, lists and download
 * addresses, and a form upload. Each GET runs through TemplateServiceGet, which sorts the outcome
 * into a parsed reply or a failure; the readers below it then turn the payload into categories or
 * templates, with defaults for whatever is missing or of the wrong type. A file download takes two
 * steps, first asking the service for the file's address and then fetching that address, while a
 * thumbnail needs just the second. The handlers capture what they need by value and never the
 * manager, so a late answer doesn't depend on it.
 */
#include "assets/templates/template_sync_manager.h"

#include <QPointer>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "foundation/http_call.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/save_file.h"
#include "foundation/service_reply.h"
#include "foundation/url_helper.h"

namespace tavlo {

namespace {

using TJson = nlohmann::ordered_json;

QString SyncMsg(TFeskMessageID AID) { return MessageStrs()[AID]; }

// Code 0 means success; other codes are failures the service itself reports. Payload stays a JSON
// null when HasPayload is false, which JsonText and JsonInt read as an object without keys.
struct TTemplateReply {
  int Code = 0;
  QString Message;
  bool HasPayload = false;
  TJson Payload;
};

// The services' convention; false when the text is no such reply.
bool ParseTemplateReply(const QString& AText, TTemplateReply& AReply) {
  const TJson json = ParsePeerJsonOrDiscarded<TJson>(AText);
  if (!json.is_object() || !json.contains("code") || !json["code"].is_number_integer()) return false;
  // A code that doesn't fit an int makes the whole text no reply; cut down to size it could turn
  // into 0 and pass for success.
  const std::optional<int> code = CheckedJsonInteger<int>(json["code"]);
  if (!code) return false;
  AReply.Code = *code;
  if (json.contains("message") && json["message"].is_string())
    AReply.Message = QString::fromStdString(json["message"].get<std::string>());
  // An explicit null counts as no payload, the same as a missing key.
  AReply.HasPayload = json.contains("payload") && !json["payload"].is_null();
  if (AReply.HasPayload) AReply.Payload = json["payload"];
  return true;
}

QString JsonText(const TJson& AObject, const char* AKey) {
  // The contains check has to come first: operator[] on a const JSON object requires the key to
  // exist.
  if (!AObject.is_object() || !AObject.contains(AKey)) return {};
  const TJson& value = AObject[AKey];
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  // Numbers are taken as text too, so an "id" of 42 and one of "42" both give "42".
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  return {};
}

// Accepts a number or a numeric text: 12 and "12" both give 12. A missing key, "abc" or another
// JSON type gives 0, so callers can't tell a real 0 from an absent value.
int JsonInt(const TJson& AObject, const char* AKey) {
  if (!AObject.is_object() || !AObject.contains(AKey)) return 0;
  const TJson& value = AObject[AKey];
  // A number out of range counts as none.
  if (value.is_number()) return CheckedJsonInteger<int>(value).value_or(0);
  if (value.is_string()) return QString::fromStdString(value.get<std::string>()).toInt();
  return 0;
}

// The object is created for the kind first, and the casts further down then pick the fields that
// kind has. The ID is stored as received; one that can't name a folder shows later as an empty
// LocalFilePath.
std::unique_ptr<TAbstractTemplate> TemplateFromJson(TTemplateType AKind, const TJson& AObject) {
  std::unique_ptr<TAbstractTemplate> item = CreateTemplate(AKind);
  item->ID = JsonText(AObject, "id");
  item->Title = JsonText(AObject, "name");
  // A missing or unknown platform name falls back to MtMobile instead of dropping the template.
  item->TemplatePlatform = TryNameToEnum<TFeskPlatform>(JsonText(AObject, "platform")).value_or(TFeskPlatform::MtMobile);
  item->TemplateWidth = JsonInt(AObject, "width");
  item->TemplateHeight = JsonInt(AObject, "height");
  item->IsLandscape = JsonInt(AObject, "is_landscape") == 1;
  item->Description = JsonText(AObject, "description");
  item->Author = JsonText(AObject, "author_name");
  item->ProjectVersion = JsonText(AObject, "project_version");
  item->PageVersion = JsonText(AObject, "page_version");
  item->ThumbURL = JsonText(AObject, "thumb_URL");
  item->AddTime = ParseServiceDateTime(JsonText(AObject, "addtime"));
  item->UpdateTime = ParseServiceDateTime(JsonText(AObject, "updatetime"));
  // Page templates carry two categories, function and layout, and get no ViewURL here; project
  // templates and samples carry one category, a preview address and a page count.
  if (auto* page = dynamic_cast<TPageTemplate*>(item.get())) {
    page->FuncID = JsonInt(AObject, "content_category_id");
    page->LayoutID = JsonInt(AObject, "layout_category_id");
  } else if (auto* project = dynamic_cast<TProjectLikeTemplate*>(item.get())) {
    item->ViewURL = JsonText(AObject, "preview_URL");
    project->CategoryID = JsonInt(AObject, "category_id");
    project->PageCount = JsonInt(AObject, "page_count");
  }
  return item;
}

// Elements that aren't objects are skipped, so the list can be shorter than the array; anything
// but an array gives an empty list.
TTemplateList TemplatesFromJson(TTemplateType AKind, const TJson& AArray) {
  TTemplateList list;
  if (!AArray.is_array()) return list;
  for (const TJson& object : AArray)
    if (object.is_object()) list.push_back(TemplateFromJson(AKind, object));
  return list;
}

// A GET of the service; AOnReply gets the parsed reply, AOnFail any failure
// (transport or a text that is no service reply).
void TemplateServiceGet(QObject* AOwner, const QString& AURL, const QList<QPair<QString, QString>>& AParams,
                        std::function<void(const TTemplateReply&)> AOnReply, std::function<void()> AOnFail) {
  // Owner and handlers must be in place before Start. The handlers keep copies of the callbacks,
  // because this function has returned by the time an answer arrives.
  auto* request = new THttpRequest(AURL);
  for (const auto& [key, value] : AParams) request->AddParameter(key, value);
  request->AddFreeNotifySelf(AOwner);
  request->SuccessProc = [AOnReply, AOnFail](const QString& AText) {
    TTemplateReply reply;
    if (ParseTemplateReply(AText, reply)) {
      AOnReply(reply);
    } else {
      // A text that arrived but can't be read as a reply ends like a lost connection, so callers
      // handle only two outcomes.
      AOnFail();
    }
  };
  request->FailProc = [AOnFail](THttpError) { AOnFail(); };
  request->Start();
}

QString CategoryTypeName(TTemplateCategoryKind AKind) {
  switch (AKind) {
    case TTemplateCategoryKind::tcSample:
      return QStringLiteral("sample");
    case TTemplateCategoryKind::tcPage:
      return QStringLiteral("page");
    case TTemplateCategoryKind::tcTemplate:
      break;
  }
  // Project templates go by the name "template" here, as does a value outside the enumeration.
  return QStringLiteral("template");
}

}  // namespace

// Text that isn't JSON, or isn't an array, gives an empty list, not an error.
TTemplateList TemplatesFromServiceJson(TTemplateType AKind, const QByteArray& AArrayJson) {
  return TemplatesFromJson(AKind, ParsePeerJsonOrDiscarded<TJson>(AArrayJson));
}

bool IsFetchableTemplateURL(const QString& AURL) {
  const QUrl url(AURL, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

void TTemplateSyncManager::GetProjectCategory(QObject* AOwner, TCategoryProc ACallback) {
  GetCategory(AOwner, TTemplateCategoryKind::tcTemplate, std::move(ACallback));
}

void TTemplateSyncManager::GetSampleCategory(QObject* AOwner, TCategoryProc ACallback) {
  GetCategory(AOwner, TTemplateCategoryKind::tcSample, std::move(ACallback));
}

void TTemplateSyncManager::GetPageCategory(QObject* AOwner, TCategoryProc ACallback) {
  GetCategory(AOwner, TTemplateCategoryKind::tcPage, std::move(ACallback));
}

// AKind serves twice: as the "type" parameter of the request and as the ItemType stamped on each
// item, since no kind is read from the reply.
void TTemplateSyncManager::GetCategory(QObject* AOwner, TTemplateCategoryKind AKind, TCategoryProc ACallback) {
  TemplateServiceGet(
      AOwner, TURLHelper::URLs().FTemplateCategories,
      {{QStringLiteral("Token"), GetHttpToken()}, {QStringLiteral("type"), CategoryTypeName(AKind)}},
      [AKind, ACallback](const TTemplateReply& AReply) {
        // A reply with a failure code still hands over a list, an empty one, and not nullptr. A
        // receiver has to look at the code before replacing what it holds. The list lives only as
        // long as the callback runs.
        QList<TTemplateTypeIDItem> list;
        if (AReply.Code == 0 && AReply.Payload.is_array()) {
          for (const TJson& object : AReply.Payload)
            if (object.is_object()) list.append({AKind, JsonInt(object, "id"), JsonText(object, "name")});
        }
        if (ACallback) ACallback(&list, TTemplateResult{AReply.Code, AReply.Message});
      },
      [ACallback] {
        if (ACallback) ACallback(nullptr, TTemplateResult{1, SyncMsg(TFeskMessageID::msgTemplateGetCategoryFailedHint)});
      });
}

// The answer repeats APage, so a receiver that walks through the pages knows which one it got
// without keeping count.
void TTemplateSyncManager::GetPageList(QObject* AOwner, int APage, TPageListProc ACallback) {
  TemplateServiceGet(
      AOwner, TURLHelper::URLs().FSamplePagePages,
      {{QStringLiteral("Token"), GetHttpToken()},
       {QStringLiteral("type"), QStringLiteral("template")},
       {QStringLiteral("index"), QString::number(APage)},
       {QStringLiteral("size"), QStringLiteral("100")}},
      [APage, ACallback](const TTemplateReply& AReply) {
        TTemplateList list;
        // Stays 0 when the service reports a failure, whereas the transport failure below passes
        // 1; the result's code tells these apart from a real total.
        int total = 0;
        if (AReply.Code == 0 && AReply.Payload.is_object()) {
          if (AReply.Payload.contains("pages")) list = TemplatesFromJson(TTemplateType::ttPageTemplate, AReply.Payload["pages"]);
          total = JsonInt(AReply.Payload, "total");
        }
        // The list is not const here so that the receiver can move templates out of it; those left
        // behind are destroyed when the handler returns.
        if (ACallback) ACallback(&list, APage, total, TTemplateResult{AReply.Code, AReply.Message});
      },
      [APage, ACallback] {
        if (ACallback)
          ACallback(nullptr, APage, 1, TTemplateResult{1, SyncMsg(TFeskMessageID::msgTemplateGetPageListFailedHint)});
      });
}

void TTemplateSyncManager::GetTemplateList(QObject* AOwner, TTemplateType AKind, TTemplateListProc ACallback) {
  // This one choice sets both the address and the payload key, "samples" or "templates"; the two
  // must stay in step, or a good reply would read as an empty list.
  const bool samples = AKind == TTemplateType::ttSampleTemplate;
  QList<QPair<QString, QString>> params;
  // The lists can be asked for without a token, so an empty one is left out, while GetCategory and
  // GetPageList send the parameter either way.
  if (!GetHttpToken().isEmpty()) params.append({QStringLiteral("Token"), GetHttpToken()});
  TemplateServiceGet(
      AOwner, samples ? TURLHelper::URLs().FTemplateSamples : TURLHelper::URLs().FTemplateTemplates, params,
      [AKind, samples, ACallback](const TTemplateReply& AReply) {
        TTemplateList list;
        const char* key = samples ? "samples" : "templates";
        if (AReply.Code == 0 && AReply.Payload.is_object() && AReply.Payload.contains(key))
          list = TemplatesFromJson(AKind, AReply.Payload[key]);
        // The receiver gets a const list that ends with the handler, so templates it wants to keep
        // have to be cloned.
        if (ACallback) ACallback(&list, TTemplateResult{AReply.Code, AReply.Message});
      },
      [ACallback] {
        if (ACallback)
          ACallback(nullptr, TTemplateResult{1, SyncMsg(TFeskMessageID::msgTemplateGetProjectListFailedHint)});
      });
}

void TTemplateSyncManager::DownloadTemplate(QObject* AOwner, const TAbstractTemplate& ATemplate,
                                            TResultProc ACallback, TPercentProc AProgress) {
  // Page templates have their own download address and failure text. In both branches
  // LocalFilePath creates the target folder before the request starts.
  if (ATemplate.TemplateType() == TTemplateType::ttPageTemplate) {
    DownloadPage(AOwner, ATemplate, std::move(ACallback), std::move(AProgress));
    return;
  }
  DoDownload(AOwner, TURLHelper::URLs().FTemplateDownload, ATemplate.ID, ATemplate.LocalFilePath(),
             SyncMsg(TFeskMessageID::msgTemplateDownloadProjectFailedHint), std::move(ACallback), std::move(AProgress));
}

void TTemplateSyncManager::DownloadPage(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                                        TPercentProc AProgress) {
  DoDownload(AOwner, TURLHelper::URLs().FSamplePageDownload, ATemplate.ID, ATemplate.LocalFilePath(),
             SyncMsg(TFeskMessageID::msgTemplateDownloadPageFailedHint), std::move(ACallback), std::move(AProgress));
}

// First step of a file download: sends the ID, takes "URL" from the payload and passes it to
// DoDownloadURL. With an empty target the callback runs before this function returns, so callers
// mustn't count on a later answer.
void TTemplateSyncManager::DoDownload(QObject* AOwner, const QString& AURL, const QString& AID, const QString& ATarget,
                                      const QString& AFailText, TResultProc ACallback, TPercentProc AProgress) {
  if (ATarget.isEmpty()) {
    // The template's ID or title leads nowhere safe.
    if (ACallback) ACallback(TTemplateResult{1, SyncMsg(TFeskMessageID::msgCloudProjectDownloadFailedHint)});
    return;
  }
  // The pointer turns null when the owner is destroyed, but it is also null when there was no
  // owner at all; the flag keeps the two cases apart.
  QPointer<QObject> owner(AOwner);
  const bool owned = AOwner != nullptr;
  TemplateServiceGet(
      AOwner, AURL, {{QStringLiteral("Token"), GetHttpToken()}, {QStringLiteral("id"), AID}},
      [owner, owned, ATarget, ACallback, AProgress](const TTemplateReply& AReply) {
        if (AReply.Code != 0 || !AReply.HasPayload) {
          // Code 0 without a payload is turned into 1, so that the caller doesn't take it for a
          // finished download; a service code such as 7 passes through unchanged.
          if (ACallback) ACallback(TTemplateResult{AReply.Code != 0 ? AReply.Code : 1, AReply.Message});
          return;
        }
        const QString url = JsonText(AReply.Payload, "URL");
        if (url.isEmpty()) {
          // Nothing to fetch still answers, so the caller's progress ends.
          if (ACallback) ACallback(TTemplateResult{1, SyncMsg(TFeskMessageID::msgCloudProjectDownloadFailedHint)});
          return;
        }
        // With the owner gone, the pointer would be passed on as null and the second request would
        // run as one without an owner.
        if (owned && owner == nullptr) return;
        DoDownloadURL(owner, url, ATarget, ACallback, AProgress);
      },
      [ACallback, AFailText] {
        if (ACallback) ACallback(TTemplateResult{1, AFailText});
      });
}

// The template already holds the thumbnail's address, so the service isn't asked for one and no
// token is sent.
void TTemplateSyncManager::DownloadThumb(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                                         TPercentProc AProgress) {
  DoDownloadURL(AOwner, ATemplate.ThumbURL, ATemplate.LocalThumbPath(), std::move(ACallback), std::move(AProgress));
}

void TTemplateSyncManager::DoDownloadURL(QObject* AOwner, const QString& AURL, const QString& ATarget,
                                         TResultProc ACallback, TPercentProc AProgress) {
  // An empty address ends here without a callback. DoDownload answers that case itself before it
  // gets this far.
  if (AURL.isEmpty()) return;
  const auto fail = [ACallback] {
    if (ACallback) ACallback(TTemplateResult{1, SyncMsg(TFeskMessageID::msgCloudProjectDownloadFailedHint)});
  };
  // Both checks come before the download is created, so a refused address causes no traffic; the
  // callback then runs before this function returns.
  if (ATarget.isEmpty() || !IsFetchableTemplateURL(AURL)) {
    fail();
    return;
  }
  auto* download = new TMemoryDownload(AURL);
  download->SetMaxSize(kMaxTemplateDownloadBytes);
  download->AddFreeNotifySelf(AOwner);
  // Wrapped because AProgress may be empty, and calling an empty std::function throws.
  download->OnProgressProc = [AProgress](int APercent) {
    if (AProgress) AProgress(APercent);
  };
  // The data is collected in memory and reaches ATarget only here, after the download is complete.
  // One that fails on the way leaves an earlier file in place, and a failed save is reported like
  // a failed download.
  download->OnComplete = [ATarget, ACallback, fail](TDownloader* ASender) {
    if (!SaveFileAtomically(ATarget, static_cast<TMemoryDownload*>(ASender)->MemoryStream())) {
      fail();
      return;
    }
    if (ACallback) ACallback(TTemplateResult{0, SyncMsg(TFeskMessageID::msgCloudDownloadFinish)});
  };
  download->OnFailedProc = fail;
  download->Start();
}

// Sends the archive at APath as a form, with the options as text fields beside it. The callback
// gets APath back, so a receiver with several uploads under way can tell them apart.
void TTemplateSyncManager::Upload(QObject* AOwner, const QString& APath, TUploadDoneProc ACallback,
                                  const TTemplateUploadOptions& AOptions) {
  auto* upload = new TFileUploader(TURLHelper::URLs().FTemplateUpload);
  upload->AddParameter(QStringLiteral("Token"), GetHttpToken());
  // Holds the bare pointer, which is fine only because it is used up before Start and isn't kept
  // by a handler.
  const auto text = [upload](const char* AKey, const QString& AValue) {
    upload->AddFormHeader(QString::fromLatin1(AKey), AValue, TFormHeaderType::FhText);
  };
  upload->AddFormHeader(QStringLiteral("file"), APath, TFormHeaderType::FhFile);
  text("name", AOptions.Title);
  text("platform", EnumToName(AOptions.TemplatePlatform));
  text("width", QString::number(AOptions.TemplateWidth));
  text("height", QString::number(AOptions.TemplateHeight));
  text("islandscape", AOptions.IsLandscape ? QStringLiteral("True") : QStringLiteral("False"));
  text("categoryID", QString::number(AOptions.ProjectCategory));
  text("type", EnumToName(AOptions.TemplateType));
  text("description", AOptions.Description);
  text("pageCount", QString::number(AOptions.TemplatePageCount));
  text("author", QStringLiteral("0"));
  text("projectVersion", QStringLiteral("2.9"));
  text("pageVersion", QStringLiteral("5.3"));
  upload->AddFreeNotifySelf(AOwner);
  upload->OnComplete = [APath, ACallback](TDownloader* ASender) {
    TTemplateReply reply;
    // A completed transfer isn't yet a success: the text must be a service reply, and its code,
    // passed on below, tells whether the archive was accepted.
    if (!ParseTemplateReply(static_cast<TFileUploader*>(ASender)->Response(), reply)) {
      if (ACallback) ACallback(APath, QString(), TTemplateResult{1, SyncMsg(TFeskMessageID::msgTemplateUploadFailedHint)});
      return;
    }
    // Needs no HasPayload check, since JsonText gives an empty address for a null payload.
    if (ACallback) ACallback(APath, JsonText(reply.Payload, "URL"), TTemplateResult{reply.Code, reply.Message});
  };
  upload->OnFailed = [APath, ACallback](TDownloader* ASender) {
    TTemplateReply reply;
    // A failed upload may still have brought a reply. When it can be read, its code and message go
    // to the caller, as they say more than the general failure text; otherwise the result is code
    // 1 with that text.
    const QString response = static_cast<TFileUploader*>(ASender)->Response();
    if (response.isEmpty() || !ParseTemplateReply(response, reply))
      reply = TTemplateReply{1, SyncMsg(TFeskMessageID::msgTemplateUploadFailedHint), false, {}};
    if (ACallback) ACallback(APath, QString(), TTemplateResult{reply.Code, reply.Message});
  };
  upload->Start();
}

}  // namespace tavlo
