/*
 * Sends the requests of the design-system service and turns each reply into a callback or a
 * failure text. JSON calls go through Send, with Handle sorting replies by their code; file
 * uploads go through Upload, with UploadPayload doing that sorting. Publishing a component takes
 * two uploads in a fixed order: its picture first, then its package, whose record carries the
 * picture's URL as thumbnail. Adding a section or resource ends with a separate notification that
 * the library has changed. The calls share no state of their own except the service settings, so
 * whatever a later step needs is captured in its closure.
 */
#include "libraries/designsystem/design_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "components/base/fesk_component.h"
#include "foundation/errors.h"
#include "foundation/service_reply.h"
#include "foundation/app_folders.h"
#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/rounding.h"
#include "foundation/service_settings.h"
#include "foundation/sys_utils.h"
#include "libraries/designsystem/design_resources.h"

namespace tavlo {

namespace {

using TReplyProc = std::function<void(const TDesignJson& reply)>;

// Encodes an id so that it stays one part of the path: "a/b" becomes "a%2Fb".
QString Segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The paths passed in begin with a slash, so trailing slashes of the base are dropped to avoid
// doubling them.
QString ApiURL(const QString& path) {
  QString base = GetServiceSettings().DesignApiBase;
  while (base.endsWith(u'/')) base.chop(1);
  return base + path;
}

// Runs fail later on the main thread, unless owner is gone by then.
void FailLater(QObject* owner, TRequestError fail, const QString& text) {
  if (!fail) return;
  QPointer<QObject> guard(owner);
  // A null guard alone cannot tell an owner that was destroyed from one that was never given.
  // Without this flag, calls made with no owner would lose their failure.
  const bool hasOwner = owner != nullptr;
  // The zero timer runs fail from the event loop after the caller has returned, so a call that
  // fails at once still reports asynchronously, as a sent request does.
  QTimer::singleShot(0, QCoreApplication::instance(), [guard, hasOwner, fail, text] {
    if (hasOwner && guard.isNull()) return;
    fail(text);
  });
}

// Reads a reply text as the service's JSON object; the failure text otherwise.
bool ParseReply(const QString& text, TDesignJson& reply, QString& error) {
  try {
    reply = ParsePeerJson<TDesignJson>(text);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  // Valid JSON such as a list or a bare number is refused too, so the code after this can rely on
  // an object.
  if (!reply.is_object()) {
    error = QStringLiteral("The reply is no JSON object.");
    return false;
  }
  return true;
}

// A code that is no int makes the reply a bad one: it reads as a failure.
int ReplyCode(const TDesignJson& reply) {
  try {
    // JsonInt gives 0 for an absent code, so a reply without one counts as a success. The text "0"
    // does as well.
    return JsonInt(reply, "code");
  } catch (const EOlvarError&) {
    return -1;
  }
}

// Returns a copy, or a null JSON value when the reply has no payload; callbacks fed through Handle
// can therefore receive null.
TDesignJson Payload(const TDesignJson& reply) {
  const TDesignJson* p = FindKey(reply, "payload");
  return p ? *p : TDesignJson();
}

// One JSON call. onReply gets a parsed object; every other outcome goes to fail,
// a transport failure with transportText.
void Send(QObject* owner, THttpMethod method, const QString& path, const QString& token, TBodyType bodyType,
          const QByteArray& body, const QList<QPair<QString, QString>>& fields, TReplyProc onReply,
          TRequestError fail, const QString& transportText) {
  // Checked before the request object is created, so there is nothing to clean up on this path.
  if (GetServiceSettings().DesignApiBase.isEmpty()) {
    FailLater(owner, fail, transportText);
    return;
  }
  auto* request = new THttpRequest(ApiURL(path));
  request->SetMaxReplySize(TDesignUtils::kMaxReplyBytes);
  request->SetMethod(method);
  request->SetBodyType(bodyType);
  if (!token.isEmpty()) request->AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
  // Only raw calls send body; for the other body types the data travels in fields.
  if (bodyType == TBodyType::btRaw) {
    request->AddHeader(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    request->SetStream(body);
  }
  for (const auto& [key, value] : fields) request->AddFormHeader(key, value, TFormHeaderType::FhText);
  request->SuccessProc = [onReply, fail](const QString& text) {
    TDesignJson reply;
    QString error;
    if (!ParseReply(text, reply, error)) {
      if (fail) fail(error);
      return;
    }
    // onReply is called without a check, unlike fail, so callers must pass a real function.
    onReply(reply);
  };
  // The kind of error is dropped: every transport failure gives the same text, chosen by the
  // caller.
  request->FailProc = [fail, transportText](THttpError) {
    if (fail) fail(transportText);
  };
  if (owner) request->AddFreeNotifySelf(owner);
  // Started last, once the limits, headers, handlers and owner are in place.
  request->Start();
}

// Code 0 hands the payload (or the whole reply) on; any other code its message.
TReplyProc Handle(TOnlineRequest callback, TRequestError fail, bool wholeReply, std::function<void()> after = {}) {
  // Everything is captured by value because the reply arrives after the calling method has
  // returned.
  return [callback, fail, wholeReply, after](const TDesignJson& reply) {
    if (ReplyCode(reply) != 0) {
      if (fail) fail(ShortenPeerText(JsonText(reply, "message")));
      return;
    }
    if (callback) callback(wholeReply ? reply : Payload(reply));
    // Runs only after code 0, and after the callback; a refused call therefore sends no library
    // notification.
    if (after) after();
  };
}

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

// An upload's reply as its payload object (an empty one when it has none);
// false once a bad reply or a refusal has gone to fail.
bool UploadPayload(const QString& text, const TRequestError& fail, TDesignJson& payload) {
  TDesignJson reply;
  QString error;
  if (!ParseReply(text, reply, error)) {
    if (fail) fail(error);
    return false;
  }
  if (ReplyCode(reply) != 0) {
    if (fail) fail(ShortenPeerText(JsonText(reply, "message")));
    return false;
  }
  payload = Payload(reply);
  // Callers add members to the payload by name, which would throw on a list or a plain value.
  // Replacing those, and null, by an empty object lets the upload still complete.
  if (!payload.is_object()) payload = TDesignJson::object();
  return true;
}

// A multipart upload of one file field; the file is deleted on every outcome.
void Upload(QObject* owner, const QString& path, const QString& token, const QString& file,
            std::function<void(const QString& text)> done, std::function<void()> failed) {
  if (GetServiceSettings().DesignApiBase.isEmpty()) {
    // Upload owns the file from the moment it is called, so it is deleted even though nothing is
    // sent.
    QFile::remove(file);
    QPointer<QObject> guard(owner);
    const bool hasOwner = owner != nullptr;
    // Deferred in the same way as FailLater, but for a procedure without a text.
    QTimer::singleShot(0, QCoreApplication::instance(), [guard, hasOwner, failed] {
      if (hasOwner && guard.isNull()) return;
      failed();
    });
    return;
  }
  auto* uploader = new TFileUploader(ApiURL(path));
  uploader->AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
  uploader->AddFormHeader(QStringLiteral("file"), file, TFormHeaderType::FhFile);
  // The closure is stored in the uploader itself, so it refers back through a guarded pointer that
  // turns null when the uploader is destroyed.
  QPointer<TFileUploader> self(uploader);
  uploader->OnCompleteProc = [self, file, done] {
    const QString text = self ? self->Response() : QString();
    // Deleted before done runs, so done may use the file's name but not its content. The handler
    // on destroyed tries again later, which has no effect once the file is gone.
    QFile::remove(file);
    done(text);
  };
  uploader->OnFailedProc = [file, failed] {
    QFile::remove(file);
    failed();
  };
  // A request cancelled with its owner calls nothing: the file goes with it.
  QObject::connect(uploader, &QObject::destroyed, QCoreApplication::instance(), [file] { QFile::remove(file); });
  if (owner) uploader->AddFreeNotifySelf(owner);
  uploader->Start();
}

// Sizes are sent as whole numbers, halves going to the even neighbour: 10.5 by 11.5 becomes 10 by
// 12.
TDesignJson Dimensions(double width, double height) {
  TDesignJson d = TDesignJson::object();
  d["width"] = static_cast<qint64>(RoundHalfEven(width));
  d["height"] = static_cast<qint64>(RoundHalfEven(height));
  return d;
}

}  // namespace

void TDesignUtils::Sigin(QObject* owner, const QString& email, const QString& password, TOnlineRequest callback,
                         TRequestError failure) {
  // failure is handed over twice, to Handle for a refusal by the service and to Send for transport
  // and parse failures, so it is copied while callback is moved. The empty token leaves out the
  // Authorization header.
  Send(owner, THttpMethod::HmPOST, QStringLiteral("/v1/user/signin"), QString(), TBodyType::btFormUrlencoded, {},
       {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}},
       Handle(std::move(callback), failure, false), failure, QString());
}

void TDesignUtils::RequestMyLibs(QObject* owner, const QString& token, TOnlineRequest callback,
                                 TRequestError failure) {
  // The true keeps the reply whole; the other calls here pass false and receive the payload alone.
  Send(owner, THttpMethod::HmGET, QStringLiteral("/v1/lib/libList"), token, TBodyType::btFormData, {}, {},
       Handle(std::move(callback), failure, true), failure, QString());
}

void TDesignUtils::RequestLibInfoByID(QObject* owner, const QString& token, const QString& libID,
                                      TOnlineRequest callback, TRequestError failure) {
  Send(owner, THttpMethod::HmGET, QStringLiteral("/v1/lib/") + Segment(libID), token, TBodyType::btFormData, {}, {},
       Handle(std::move(callback), failure, false), failure, QString());
}

void TDesignUtils::ResponseNewSection(QObject* owner, const QString& token, const TSectionRec& rec,
                                      TOnlineRequest callback, TRequestError failure) {
  // Copied because the notification runs after the reply, when rec, a reference, may no longer
  // exist.
  const QString libID = rec.LibID;
  // Both values go into one arg call on purpose. With chained calls, a "%2F" from an encoded id
  // would be taken for the %2 place marker.
  const QString path = QStringLiteral("/v1/lib/%1/add/%2").arg(Segment(rec.LibID), EntityKey(rec.EntityType));
  Send(owner, THttpMethod::HmPut, path, token, TBodyType::btRaw, Utf8(rec.ToJSON()), {},
       Handle(std::move(callback), failure, false, [token, libID] { NotifyLibUpdated(token, libID); }), failure,
       QString(Msg(TFeskMessageID::msgDesignSystemAddSectionFailt)).replace(QStringLiteral("%s"), EntityTypeText(rec.EntityType)));
}

// Works like ResponseNewSection, with the section as a further path part: library L1, a colour and
// section S1 give "/v1/lib/L1/add/color/S1". Data is sent as it stands, without being parsed here.
void TDesignUtils::ResponseRes(QObject* owner, const QString& token, const TResponseResDataRec& rec,
                               TOnlineRequest callback, TRequestError failure) {
  const QString libID = rec.LibID;
  const QString path = QStringLiteral("/v1/lib/%1/add/%2/%3")
                           .arg(Segment(rec.LibID), EntityKey(rec.EntityType), Segment(rec.SectionID));
  Send(owner, THttpMethod::HmPut, path, token, TBodyType::btRaw, Utf8(rec.Data), {},
       Handle(std::move(callback), failure, false, [token, libID] { NotifyLibUpdated(token, libID); }), failure,
       Msg(TFeskMessageID::msgDesignSystemUploadComResourceFailt));
}

void TDesignUtils::NotifyLibUpdated(const QString& token, const QString& libID) {
  // There is no owner, so closing the window or object that made the change does not cancel the
  // notice. Its result is ignored: the reply handler is empty and failures have no receiver.
  Send(nullptr, THttpMethod::HmPOST, QStringLiteral("/v1/lib/%1/notify").arg(Segment(libID)), token,
       TBodyType::btRaw, QByteArrayLiteral("{\"updated\":true}"), {}, [](const TDesignJson&) {}, nullptr, QString());
}

// Size, caption and type are filled in even when the picture fails; an empty PictureFile is the
// sign of failure that UploadImageFile checks. A null com gives an item with default values.
TDesignUploadItem TDesignUtils::MakeUploadItem(TFeskComponent* com) {
  TDesignUploadItem item;
  if (!com) return item;
  item.Width = com->Width();
  item.Height = com->Height();
  item.Caption = com->Caption();
  item.TypeID = com->TypeID();
  const QImage shot = com->MakeShotFeatureBitmap();
  // Saving an image does not create missing folders, so the temporary folder is made first.
  QDir().mkpath(GetTempPath());
  // A fresh name for each picture keeps parallel uploads from overwriting or deleting each other's
  // file.
  const QString file = GetTempPath() + u'/' + GetGUID() + QStringLiteral(".png");
  if (shot.isNull() || !shot.save(file, "PNG")) {
    // A failed save can leave a partial file behind.
    QFile::remove(file);
    return item;
  }
  item.PictureFile = file;
  return item;
}

void TDesignUtils::UploadComImage(QObject* owner, const QString& token, TFeskComponent* com,
                                  TOnlineRequest callback, TRequestError failure) {
  // With a null com the call ends here, and neither callback nor failure is run.
  if (!com) return;
  UploadImageFile(owner, token, MakeUploadItem(com), std::move(callback), std::move(failure));
}

void TDesignUtils::UploadComSource(QObject* owner, const QString& token, TFeskComponent* com,
                                   TOnlineRequest callback, TRequestError failure) {
  if (!com) return;
  TDesignUploadItem item = MakeUploadItem(com);
  QPointer<TFeskComponent> guard(com);
  // The package is made only after the picture has been uploaded, and com may be destroyed by
  // then. The guard then yields an empty path, which UploadSourceFiles reports as a failure.
  item.MakePackage = [guard] { return guard ? DoCreateComponentZIPFile(guard) : QString(); };
  UploadSourceFiles(owner, token, item, std::move(callback), std::move(failure));
}

void TDesignUtils::UploadImageFile(QObject* owner, const QString& token, const TDesignUploadItem& item,
                                   TOnlineRequest callback, TRequestError failure) {
  const QString file = item.PictureFile;
  const qint64 size = file.isEmpty() ? -1 : QFileInfo(file).size();
  // An item without a picture has size -1. The second test is needed because QFileInfo reports
  // size 0 for a file that does not exist.
  if (size < 0 || !QFileInfo::exists(file)) {
    FailLater(owner, failure, Msg(TFeskMessageID::msgDesignSystemUploadComImageFailt));
    return;
  }
  if (size > kMaxPictureBytes) {
    // The file never reaches Upload on this path, so it is deleted here. A picture of exactly
    // kMaxPictureBytes is still sent.
    QFile::remove(file);
    FailLater(owner, failure, Msg(TFeskMessageID::msgDesignSystemComImageIsTooMax));
    return;
  }
  Upload(
      owner, QStringLiteral("/v1/uploadFiles"), token, file,
      [item, size, callback, failure](const QString& text) {
        TDesignJson payload;
        if (!UploadPayload(text, failure, payload)) return;
        // These members are added to what the service returned and replace members of exactly the
        // same name. size was measured before the upload, since the file is gone by now.
        payload["dimensions"] = Dimensions(item.Width, item.Height);
        payload["extension"] = ".png";
        payload["fileName"] = ToUtf8(item.PictureFile);
        payload["name"] = ToUtf8(item.Caption);
        payload["size"] = size;
        if (callback) callback(payload);
      },
      [failure] {
        if (failure) failure(Msg(TFeskMessageID::msgDesignSystemUploadComImageFailt));
      });
}

void TDesignUtils::UploadSourceFiles(QObject* owner, const QString& token, const TDesignUploadItem& item,
                                     TOnlineRequest callback, TRequestError failure) {
  QPointer<QObject> guard(owner);
  const bool hasOwner = owner != nullptr;
  auto onPicture = [guard, hasOwner, token, item, callback, failure](const TDesignJson& picture) {
    // Needed before guard.data() is used below: a null owner there would mean a request without
    // owner, and the package would be sent although its owner is gone.
    if (hasOwner && guard.isNull()) return;
    QString thumbURL = JsonText(picture, "thumbURL");
    // Falls back to the picture itself when the service made no separate thumbnail.
    if (thumbURL.isEmpty()) thumbURL = JsonText(picture, "url");
    // A component without a caption is named by its type: "button" gives "button.png".
    const QString fileName = (item.Caption.isEmpty() ? item.TypeID : item.Caption) + QStringLiteral(".png");
    // This is the picture's byte count, set by UploadImageFile. It is copied because FindKey
    // points into picture, which does not outlive this call.
    const TDesignJson size = FindKey(picture, "size") ? *FindKey(picture, "size") : TDesignJson(0);
    const QString package = item.MakePackage ? item.MakePackage() : QString();
    if (package.isEmpty()) {
      if (failure) failure(Msg(TFeskMessageID::msgDesignSystemUploadComResourceFailt));
      return;
    }
    Upload(
        guard.data(), QStringLiteral("/v1/uploadComponentFiles"), token, package,
        [item, fileName, thumbURL, size, callback, failure](const QString& text) {
          TDesignJson payload;
          if (!UploadPayload(text, failure, payload)) return;
          // Must be read before "URL" is overwritten below with the thumbnail's address; otherwise
          // "fileURL" would point to the picture instead of the package.
          const QString packageURL = JsonText(payload, "URL");
          payload["fileName"] = ToUtf8(fileName);
          payload["thumbURL"] = ToUtf8(thumbURL);
          payload["source"] = "tavlo";
          payload["extension"] = ".zip";
          payload["name"] = ToUtf8(item.Caption);
          payload["fileURL"] = ToUtf8(packageURL);
          payload["URL"] = ToUtf8(thumbURL);
          payload["dimensions"] = Dimensions(item.Width, item.Height);
          payload["size"] = size;
          if (callback) callback(payload);
        },
        [failure] {
          if (failure) failure(Msg(TFeskMessageID::msgDesignSystemUploadComResourceFailt));
        });
  };
  // A failure of the picture goes straight to failure, and onPicture is not run, so no package is
  // made.
  UploadImageFile(owner, token, item, onPicture, failure);
}

}  // namespace tavlo
