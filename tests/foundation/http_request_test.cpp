#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStandardPaths>
#include <QPointer>
#include <QWidget>

#include "foundation/http_downloader.h"
#include "foundation/http_request.h"
#include "foundation/http_signature.h"
#include "foundation/http_transport.h"
#include "http_test_support.h"
#include "platform/application.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

// Reads the names by index, so order, repeated names and empty names all survive into the
// comparison.
QStringList Names(const TParamHeaders& list) {
  QStringList names;
  for (int i = 0; i < list.GetCount(); ++i) names << list.GetPairs(i).Header;
  return names;
}

// Each piece is split at its first '=', so "c=d=e" gives the name c and the value "d=e", whose
// second '=' is rebuilt as %3D. A piece with no '=' becomes a value under an empty name, which is
// why "flag" returns as "=flag". An escape already in the URL is stored as it stands and is not
// escaped again: "x%20y" does not turn into "x%2520y".
TEST(BaseRequest, URLQueryIsSplitAndRebuiltUnchanged) {
  THttpRequest request(QStringLiteral("http://h/p?a=1&b=x%20y&flag&c=d=e"));
  EXPECT_EQ(request.URL(), QStringLiteral("http://h/p"));
  EXPECT_EQ(Names(request.Parameter()), (QStringList{"a", "b", "", "c"}));
  EXPECT_EQ(request.Parameter().GetValue(QStringLiteral("b")), QStringLiteral("x%20y"));
  EXPECT_EQ(request.Parameter().GetValue(QStringLiteral("c")), QStringLiteral("d=e"));
  EXPECT_EQ(request.GetURL(), QStringLiteral("http://h/p?a=1&b=x%20y&=flag&c=d%3De"));

  // A '?' with nothing behind it gives no parameter at all, not one with an empty name, and the
  // rebuilt URL drops the mark.
  THttpRequest bare(QStringLiteral("http://h/p?"));
  EXPECT_EQ(bare.Parameter().GetCount(), 0);
  EXPECT_EQ(bare.GetURL(), QStringLiteral("http://h/p"));

  bare.AddParameter(QStringLiteral("k"), QStringLiteral("1"));
  bare.AddParameter(QStringLiteral("z"), QStringLiteral("2"));
  // The name is trimmed before it is matched, so this replaces k=1. The replacement goes to the
  // end of the list: k=1, z=2 becomes z=2, k=3.
  bare.AddParameter(QStringLiteral(" k "), QStringLiteral("3"));
  EXPECT_EQ(bare.GetURL(), QStringLiteral("http://h/p?z=2&k=3"));
}

// GoogleTest builds a new fixture object for each test, so the server's request list starts empty
// and Requests().at(0) is the test's own first request.
class RequestOverHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no test sits waiting on a
    // server that does not listen.
    ASSERT_TRUE(server_.IsListening());
    test::InstallRequestTexts();
    test::PointServicesAt(server_);
  }
  // These settings outlive the fixture. A hook left behind would add its parameter to later
  // requests, and a handler left behind would hold references to locals of a finished test.
  void TearDown() override {
    InstallMessageStrs(TFeskMessageStrs());  // the texts SetUp installed
    GetNetworkServiceGroup().RegisterCallback(nullptr);
    TSignature::SetNonceSource(nullptr);
    platform::SetUnhandledExceptionHandler(nullptr);
  }

  QString Url(const QString& path) const { return server_.BaseURL() + path; }

  ServiceStandIn server_;
};

TEST_F(RequestOverHttp, GetSendsParametersInOrderEncodedOnceAndReturnsText) {
  server_.SetReply(QStringLiteral("/echo"), StandInReply::Text("héllo", "text/plain; charset=utf-8"));
  // The URL brings its value already escaped, while AddParameter takes plain text. The server must
  // decode both to the plain value; if "a%26b" were escaped a second time, it would arrive as the
  // text "a%26b" and not as "a&b".
  QPointer<THttpRequest> request = new THttpRequest(Url(QStringLiteral("/echo?pre=a%26b")));
  request->AddParameter(QStringLiteral("q"), QStringLiteral("x&y=z #1"));
  request->AddParameter(QStringLiteral("n"), QStringLiteral("ü"));
  request->AddHeader(QStringLiteral("X-Test"), QStringLiteral("1"));
  QString text;
  bool failed = false;
  request->SuccessProc = [&](const QString& t) { text = t; };
  request->FailProc = [&](THttpError) { failed = true; };
  request->Start();
  // Start lists the request in the group at once, before anything has been exchanged; it must be
  // off the list again when it ends.
  EXPECT_TRUE(GetNetworkServiceGroup().Contains(request));
  // Waiting for either outcome lets a failed request end the wait straight away and show up as a
  // wrong text, not as a timeout.
  ASSERT_TRUE(WaitUntil([&] { return !text.isEmpty() || failed; }));
  EXPECT_EQ(text, QStringLiteral("héllo"));
  const auto& seen = server_.Requests().at(0);
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.QueryNames(), (QStringList{"pre", "q", "n"}));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("pre")), QStringLiteral("a&b"));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("q")), QStringLiteral("x&y=z #1"));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("n")), QStringLiteral("ü"));
  EXPECT_EQ(seen.Header("X-Test"), "1");
  EXPECT_EQ(seen.Header("Accept-Charset"), "utf-8");
  EXPECT_EQ(seen.Header("User-Agent"), GetServiceSettings().UserAgent.toUtf8());
  // The request is still alive while its callback runs, so its release needs a wait of its own
  // after the text has arrived.
  EXPECT_TRUE(WaitUntil([&] { return request.isNull(); }));
  EXPECT_EQ(GetNetworkServiceGroup().Count(), 0);
}

// A text reply and a body held in memory: past the cap each fails, at it each arrives.
TEST_F(RequestOverHttp, RepliesReadIntoMemoryAreCapped) {
  // These two objects are temporaries that are never started, so they can live on the stack and
  // end with the statement.
  EXPECT_EQ(THttpRequest(Url(QStringLiteral("/x"))).MaxReplySize(), THttpRequest::kDefaultMaxReplySize);
  EXPECT_EQ(TMemoryDownload(Url(QStringLiteral("/x"))).MaxSize(), THttpRequest::kDefaultMaxReplySize);
  // The body is plain ASCII, so the length of the decoded text equals the number of bytes and both
  // kinds of request can be held to the same cap.
  server_.SetReply(QStringLiteral("/big"), StandInReply::Text(QByteArray(4096, 'a'), "image/png"));
  for (const bool text : {true, false}) {
    // The cap is inclusive: 4096 bytes pass a cap of 4096 and fail a cap of 4095.
    for (const qint64 cap : {qint64(4096), qint64(4095)}) {
      // Starts at -1 so that "no success yet" differs from a body of length zero, and so that a
      // failed pass can prove the success callback did not set it.
      qsizetype size = -1;
      bool failed = false;
      if (text) {
        auto* request = new THttpRequest(Url(QStringLiteral("/big")));
        request->SetMaxReplySize(cap);
        request->SuccessProc = [&](const QString& t) { size = t.size(); };
        request->FailProc = [&](THttpError) { failed = true; };
        request->Start();
      } else {
        auto* download = new TMemoryDownload(Url(QStringLiteral("/big")));
        download->SetMaxSize(cap);
        // The pointer is captured by value because the variable's block ends before WaitUntil lets
        // the callback run; a reference to it would dangle by then.
        download->OnCompleteProc = [&, download] { size = download->MemoryStream().size(); };
        download->OnFailedProc = [&] { failed = true; };
        download->Start();
      }
      ASSERT_TRUE(WaitUntil([&] { return size >= 0 || failed; })) << text << cap;
      EXPECT_EQ(failed, cap < 4096) << text << cap;
      EXPECT_EQ(size, cap < 4096 ? -1 : 4096) << text << cap;
    }
  }
}

// Three kinds of failure are expected to look alike to the caller: a status of 201, a path with no
// reply set, and a port where nothing listens. Each gives hEUnKnown to the event and then calls
// the procedure.
TEST_F(RequestOverHttp, FailuresReachTheFailureProceduresEventFirstAndAreLoggedRedacted) {
  server_.SetReply(QStringLiteral("/created"), StandInReply::Text("{}", "application/json", 201));
  const QString refused =
      QStringLiteral("http://127.0.0.1:%1/nothing").arg(test::FreeLoopbackPort());
  for (const QString& url : {Url(QStringLiteral("/created")), Url(QStringLiteral("/missing")), refused}) {
    // Declared inside the loop so that each pass starts with no lines, and the count of one below
    // belongs to this request alone.
    test::LogCapture log;
    auto* request = new THttpRequest(url + QStringLiteral("?Token=SECRET1&a=1"));
    QStringList calls;
    request->SuccessProc = [&](const QString&) { calls << "success"; };
    request->OnLoadFailed = [&](THttpError e) {
      calls << (e == THttpError::hEUnKnown ? "event:unknown" : "event:other");
    };
    request->FailProc = [&](THttpError) { calls << "proc"; };
    request->Start();
    // Waits for two calls because the event and the procedure both run for one failure. Comparing
    // the whole list then also catches a wrong order or a success call among them.
    ASSERT_TRUE(WaitUntil([&] { return calls.size() >= 2; })) << url.toStdString();
    EXPECT_EQ(calls, (QStringList{"event:unknown", "proc"})) << url.toStdString();
    // Fatal, because the lines below index the first entry and would go out of range on an empty
    // list.
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("HttpRequest error. URL = ") + url +
                                          QStringLiteral("?Token=***&a=1 info = ")))
        << log.Lines()[0].toStdString();
    // The prefix check stops at "info = ", so this one covers the rest of the line, where an error
    // text could repeat the full URL.
    EXPECT_FALSE(log.Lines()[0].contains(QStringLiteral("SECRET1")));
  }
  test::LogCapture log;
  auto* request = new THttpRequest(Url(QStringLiteral("/created")));
  bool done = false;
  request->FailProc = [&](THttpError) { done = true; };
  request->Start();
  // Only the procedure is awaited, so the log line has to be written before that call is made.
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  // value(0) gives an empty string for an empty list, so a missing log line fails the check
  // without an out-of-range access.
  EXPECT_TRUE(log.Lines().value(0).endsWith(QStringLiteral("info = http response code = 201")));
}

TEST_F(RequestOverHttp, DestroyedOwnerCancelsWithoutCallBack) {
  StandInReply slow = StandInReply::Text("late", "text/plain");
  slow.held = true;  // answered only once the owner is gone, however slow the machine
  server_.SetReply(QStringLiteral("/slow"), slow);
  auto* owner = new QWidget();
  QPointer<THttpRequest> request = new THttpRequest(Url(QStringLiteral("/slow")));
  int calls = 0;
  request->SuccessProc = [&](const QString&) { ++calls; };
  request->FailProc = [&](THttpError) { ++calls; };
  // Ties the request to the widget: destroying the widget cancels the request, which then frees
  // itself without calling either procedure.
  request->AddFreeNotifySelf(owner);
  request->Start();
  // The request must have reached the server before the owner goes. Otherwise this would test a
  // cancel before the exchange, which is a different case with its own test.
  ASSERT_TRUE(server_.WaitForRequests(1));
  // Closed from the event loop, as a window is.
  QMetaObject::invokeMethod(qApp, [owner] { delete owner; }, Qt::QueuedConnection);
  EXPECT_TRUE(WaitUntil([&] { return request.isNull(); }));
  EXPECT_EQ(GetNetworkServiceGroup().Count(), 0);
  // The reply is let go only after the request has vanished, and the posted events are then run,
  // so that a late callback would get its chance to raise the count.
  server_.ReleaseHeldReplies();
  test::DrainPostedEvents();
  EXPECT_EQ(calls, 0);
}

// Start and Cancel run back to back with no turn of the event loop between them, so the cancel has
// to take effect before anything is sent.
TEST_F(RequestOverHttp, CancelBeforeTheExchangeSendsNothing) {
  server_.SetReply(QStringLiteral("/x"), StandInReply::Text("x", "text/plain"));
  QPointer<THttpRequest> request = new THttpRequest(Url(QStringLiteral("/x")));
  int calls = 0;
  request->SuccessProc = [&](const QString&) { ++calls; };
  request->Start();
  request->Start();  // already started: not run twice
  request->Cancel();
  // A request that was cancelled before it sent anything still has to free itself and leave the
  // group, with no callback to announce it.
  EXPECT_TRUE(WaitUntil([&] { return request.isNull(); }));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(server_.Requests().isEmpty());
  EXPECT_EQ(GetNetworkServiceGroup().Count(), 0);
}

TEST_F(RequestOverHttp, StartTwiceRunsOnce) {
  server_.SetReply(QStringLiteral("/x"), StandInReply::Text("x", "text/plain"));
  auto* request = new THttpRequest(Url(QStringLiteral("/x")));
  int calls = 0;
  request->SuccessProc = [&](const QString&) { ++calls; };
  // Taken before Start, while the pointer is certainly valid; afterwards the request may free
  // itself at any turn of the event loop.
  QPointer<THttpRequest> guard(request);
  request->Start();
  request->Start();
  // The request frees itself after its one exchange; a second run would still hold it.
  ASSERT_TRUE(WaitUntil([&] { return calls > 0 && guard.isNull(); }));
  test::DrainPostedEvents();
  // The two counts catch different errors: a second exchange whose callback is suppressed would
  // show only in the server's list.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(server_.Requests().size(), 1);
}

TEST_F(RequestOverHttp, RaisingCallBackIsReportedAndTheRequestStillEnds) {
  server_.SetReply(QStringLiteral("/x"), StandInReply::Text("x", "text/plain"));
  QStringList reported;
  // An exception_ptr does not reveal its content directly, so it is thrown again here to read the
  // message. The lambda holds a reference to a local list, hence the reset in TearDown.
  platform::SetUnhandledExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      reported << QString::fromUtf8(error.what());
    }
  });
  QPointer<THttpRequest> request = new THttpRequest(Url(QStringLiteral("/x")));
  bool procRan = false;
  // The event throws before the procedure has run. The exception must be reported once and must
  // stop neither the procedure nor the request's own release.
  request->OnLoadSuccess = [](const QString&) { throw std::runtime_error("boom"); };
  request->SuccessProc = [&](const QString&) { procRan = true; };
  request->Start();
  // Waits for the release and not for the procedure, since a request that hangs after an exception
  // would otherwise go unnoticed.
  ASSERT_TRUE(WaitUntil([&] { return request.isNull(); }));
  EXPECT_EQ(reported, QStringList{"boom"});
  EXPECT_TRUE(procRan);
  EXPECT_EQ(GetNetworkServiceGroup().Count(), 0);
}

TEST_F(RequestOverHttp, HookRunsAtStartBeforeSigning) {
  struct Hook : IBeforeRequestCallback {
    // Adds a parameter at the last moment before signing. It must therefore appear both in the
    // query and in the text that is signed.
    void BeforeRequest(TBaseRequest& r) override { r.AddParameter(QStringLiteral("hooked"), QStringLiteral("1")); }
  };
  // Has to be registered before Start, which is when the hook is called.
  GetNetworkServiceGroup().RegisterCallback(std::make_shared<Hook>());
  // A fixed nonce makes the signature predictable, so the expected value can be worked out below.
  TSignature::SetNonceSource([] { return QStringLiteral("N0nce12345"); });
  server_.SetReply(QStringLiteral("/signed"), StandInReply::Text("ok", "text/plain"));
  auto* request = new THttpRequest(Url(QStringLiteral("/signed?b=2")));
  request->SetSignatureMode(TSignatureMode::smSignParameter);
  request->AddParameter(QStringLiteral("a"), QStringLiteral("x y"));
  bool done = false;
  request->SuccessProc = [&](const QString&) { done = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  const auto& seen = server_.Requests().at(0);
  // Parameters travel in the order they came: first the URL's, then the added one, then the
  // hook's, with the nonce and the signature appended last.
  EXPECT_EQ(seen.QueryNames(), (QStringList{"b", "a", "hooked", "nonceStr", "sign"}));
  // The signed text does not follow the sending order. It is sorted by name, so a comes before b,
  // and it uses plain values, "x y" and not "x%20y". The secret follows as "&key=", and the
  // signature is the MD5 of the UTF-8 bytes in upper-case hex.
  const QString source = QStringLiteral("a=x y&b=2&hooked=1&nonceStr=N0nce12345&key=") +
                         GetServiceSettings().SigningSecret;
  const QString expected = QString::fromLatin1(
      QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
  EXPECT_EQ(seen.QueryValue(QStringLiteral("sign")), expected);
}

TEST_F(RequestOverHttp, SignedPostSignsTheFormFields) {
  TSignature::SetNonceSource([] { return QStringLiteral("AbCdE12345"); });
  server_.SetReply(QStringLiteral("/login"), StandInReply::Text("ok", "text/plain"));
  // In a signed POST the signature covers the form fields only, so this URL parameter stays out of
  // the signed text.
  auto* request = new THttpRequest(Url(QStringLiteral("/login?Token=t")));
  request->SetMethod(THttpMethod::HmPOST);
  request->SetSignatureMode(TSignatureMode::smSignParameter);
  // Given in sending order, which is deliberately not alphabetical: email follows mac here but
  // precedes it in the signed text.
  const QList<QPair<QString, QString>> fields = {
      {"account", "me@example.org"}, {"password", "pä ss"}, {"platform", "windows"},
      {"mac", "AA-BB"},            {"email", "me@example.org"}, {"rand", "42"}};
  for (const auto& [name, value] : fields) request->AddFormHeader(name, value, TFormHeaderType::FhText);
  bool done = false;
  request->SuccessProc = [&](const QString&) { done = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  const auto parts = server_.Requests().at(0).Parts();
  // Six fields plus nonceStr and sign make eight parts. The check is fatal because parts 6 and 7
  // are read next.
  ASSERT_EQ(parts.size(), 8);
  EXPECT_EQ(parts[6].name, QStringLiteral("nonceStr"));
  EXPECT_EQ(parts[7].name, QStringLiteral("sign"));
  // By hand: the seven fields as name=value, sorted, then "&key=" and the secret.
  const QString source =
      QStringLiteral("account=me@example.org&email=me@example.org&mac=AA-BB&nonceStr=AbCdE12345&"
                     "password=pä ss&platform=windows&rand=42&key=") +
      GetServiceSettings().SigningSecret;
  // The hash runs over UTF-8, so the "ä" in the password counts as two bytes. Hashing another
  // encoding would give a different signature.
  const QByteArray expected =
      QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Md5).toHex().toUpper();
  EXPECT_EQ(parts[7].data, expected);
  // The URL parameter is still sent in the query, alone: the nonce and the signature went into the
  // form and not into the URL.
  EXPECT_EQ(server_.Requests().at(0).QueryNames(), QStringList{"Token"});
}

TEST_F(RequestOverHttp, SignedHeadFailsBeforeSendingAnything) {
  auto* request = new THttpRequest(Url(QStringLiteral("/head")));
  request->SetMethod(THttpMethod::HmHeader);
  // This method with a signature is refused by the request itself. The path has no reply set, so a
  // failure alone would prove little; the empty request list shows that nothing was sent.
  request->SetSignatureMode(TSignatureMode::smSignParameter);
  bool failed = false;
  QPointer<THttpRequest> guard(request);
  request->FailProc = [&](THttpError) { failed = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return failed && guard.isNull(); }));
  EXPECT_TRUE(server_.Requests().isEmpty());
}

TEST_F(RequestOverHttp, HeadCopiesReplyHeadersAndGivesEmptyText) {
  StandInReply reply = StandInReply::Text("PNGDATA", "image/png");
  server_.SetReply(QStringLiteral("/pic"), reply);
  QPointer<THttpRequest> request = new THttpRequest(Url(QStringLiteral("/pic")));
  request->SetMethod(THttpMethod::HmHeader);
  QString contentType;
  // The expected text is empty, so the variable starts with a marker. Without it there would be no
  // telling an empty result from a callback that has not run.
  QString text = QStringLiteral("unset");
  request->SuccessProc = [&](const QString& t) {
    text = t;
    // The headers are copied inside the callback because the request frees itself afterwards and
    // takes them along.
    contentType = request->ResponseHeader().GetValue(QStringLiteral("Content-Type"));
  };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return text != QStringLiteral("unset"); }));
  EXPECT_EQ(text, QString());
  EXPECT_EQ(contentType, QStringLiteral("image/png"));
  EXPECT_EQ(server_.Requests().at(0).method, "HEAD");
}

TEST_F(RequestOverHttp, SignedRepliesAreVerified) {
  const QString secret = GetServiceSettings().SigningSecret;
  // The signature of a reply covers its other fields and leaves out "sign" itself, so for this
  // reply the signed text is "code=0&key=" and the secret.
  const QString good = QString::fromLatin1(
      QCryptographicHash::hash((QStringLiteral("code=0&key=") + secret).toUtf8(),
                               QCryptographicHash::Md5)
          .toHex()
          .toUpper());
  server_.SetReply(QStringLiteral("/good"),
                   StandInReply::Text(QStringLiteral("{\"code\":0,\"sign\":\"%1\"}").arg(good).toUtf8(),
                                      "application/json"));
  // The same valid JSON with the same code, so only the signature can make the outcome differ from
  // the good reply.
  server_.SetReply(QStringLiteral("/bad"),
                   StandInReply::Text("{\"code\":0,\"sign\":\"0123\"}", "application/json"));
  for (const auto& [path, ok] : {std::pair{"/good", true}, std::pair{"/bad", false}}) {
    auto* request = new THttpRequest(Url(QString::fromLatin1(path)));
    // This mode also checks the reply. With smSignParameter a plain "ok" is accepted, as the
    // signed GET and POST tests rely on.
    request->SetSignatureMode(TSignatureMode::smSignParameterAndContent);
    // -1 means still waiting, 1 success and 0 failure, so one wait covers both outcomes.
    int result = -1;
    request->SuccessProc = [&](const QString&) { result = 1; };
    request->FailProc = [&](THttpError) { result = 0; };
    request->Start();
    ASSERT_TRUE(WaitUntil([&] { return result >= 0; }));
    EXPECT_EQ(result, ok ? 1 : 0) << path;
  }
}

TEST_F(RequestOverHttp, FormUrlencodedAndRawBodies) {
  server_.SetReply(QStringLiteral("/form"), StandInReply::Text("ok", "text/plain"));
  auto* form = new THttpRequest(Url(QStringLiteral("/form")));
  form->SetMethod(THttpMethod::HmPOST);
  form->SetBodyType(TBodyType::btFormUrlencoded);
  form->AddFormHeader(QStringLiteral("a"), QStringLiteral("x y"), TFormHeaderType::FhText);
  form->AddFormHeader(QStringLiteral("b"), QStringLiteral("ü"), TFormHeaderType::FhText);
  auto* raw = new THttpRequest(Url(QStringLiteral("/form")));
  raw->SetMethod(THttpMethod::HmPut);
  raw->SetBodyType(TBodyType::btRaw);
  raw->SetStream("{\"k\":1}");
  int done = 0;
  form->SuccessProc = [&](const QString&) { ++done; };
  raw->SuccessProc = [&](const QString&) { ++done; };
  form->Start();
  // The second request starts only after the first has finished, which fixes their places in the
  // server's list as 0 and 1.
  ASSERT_TRUE(WaitUntil([&] { return done == 1; }));
  raw->Start();
  ASSERT_TRUE(WaitUntil([&] { return done == 2; }));
  const auto& first = server_.Requests().at(0);
  // Form encoding turns the space into '+', and "ü" into its two UTF-8 bytes, C3 and BC.
  EXPECT_EQ(first.body, "a=x+y&b=%C3%BC");
  EXPECT_EQ(first.Header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
  const auto& second = server_.Requests().at(1);
  EXPECT_EQ(second.method, "PUT");
  EXPECT_EQ(second.body, "{\"k\":1}");
  // No content type was set on the request, so this is the one it supplies by itself for a raw
  // body.
  EXPECT_EQ(second.Header("Content-Type"), "application/json");
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

TEST_F(RequestOverHttp, ReadTimeoutEndsAStalledExchange) {
  StandInReply stalled = StandInReply::Text("late", "text/plain");
  stalled.held = true;  // never answered while the request waits
  server_.SetReply(QStringLiteral("/stalled"), stalled);
  auto* request = new THttpRequest(Url(QStringLiteral("/stalled")));
  // The reply is held throughout, so this timeout is what has to end the request, and it must end
  // it through the failure procedure.
  request->SetReadTimeout(200);
  int result = -1;
  request->SuccessProc = [&](const QString&) { result = 1; };
  request->FailProc = [&](THttpError) { result = 0; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return result >= 0; }));
  EXPECT_EQ(result, 0);
}

TEST_F(RequestOverHttp, AbortAllCancelsEveryListedRequest) {
  StandInReply slow = StandInReply::Text("late", "text/plain");
  slow.held = true;
  server_.SetReply(QStringLiteral("/slow"), slow);
  // Declared outside the loop because both requests keep a reference to it long after their
  // iteration is over.
  int calls = 0;
  for (int i = 0; i < 2; ++i) {
    auto* request = new THttpRequest(Url(QStringLiteral("/slow")));
    request->SuccessProc = [&](const QString&) { ++calls; };
    request->FailProc = [&](THttpError) { ++calls; };
    request->Start();
  }
  // Both exchanges must be under way before the abort, or it would only cover requests that had
  // sent nothing.
  ASSERT_TRUE(server_.WaitForRequests(2));
  GetNetworkServiceGroup().AbortAllRequest();
  // The group is polled until it is empty, because the requests need not have left it by the time
  // AbortAllRequest returns.
  EXPECT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  server_.ReleaseHeldReplies();
  test::DrainPostedEvents();
  EXPECT_EQ(calls, 0);
}

TEST_F(RequestOverHttp, SynchronousModeReturnsAfterTheCallBack) {
  server_.SetReply(QStringLiteral("/x"), StandInReply::Text("done", "text/plain"));
  auto* request = new THttpRequest(Url(QStringLiteral("/x")));
  request->SetRequestMode(TRequestMode::dmSynchronize);
  QString text;
  request->SuccessProc = [&](const QString& t) { text = t; };
  // There is no WaitUntil here on purpose: Start itself must return only after the callback has
  // run. The request is not used afterwards, as it frees itself.
  request->Start();
  EXPECT_EQ(text, QStringLiteral("done"));
}

}  // namespace
}  // namespace tavlo

namespace tavlo {
namespace {

TEST(RequestOverTls, PeerIsVerified) {
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (openssl.isEmpty()) GTEST_SKIP() << "openssl is needed to make a test certificate";
  const QString folder = test::MakeTempFolder(QStringLiteral("tls"));
  QProcess make;
  make.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                       folder + "/key.pem", "-out", folder + "/cert.pem", "-subj", "/CN=127.0.0.1",
                       "-days", "1", "-addext", "subjectAltName=IP:127.0.0.1"});
  // If openssl does not finish in 30 seconds, the exit code is not looked at.
  ASSERT_TRUE(make.waitForFinished(30000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
  QFile certFile(folder + "/cert.pem"), keyFile(folder + "/key.pem");
  ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
  const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
  const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
  ServiceStandIn server(certificate, key);
  ASSERT_TRUE(server.IsListening());
  server.SetReply(QStringLiteral("/x"), StandInReply::Text("secure", "text/plain"));

  // Returns the reply text or "<failed>". An empty result means "no answer yet", so the served
  // body must not be empty.
  auto fetch = [&] {
    auto* request = new THttpRequest(server.BaseURL() + QStringLiteral("/x"));
    QString result;
    request->SuccessProc = [&](const QString& text) { result = text; };
    request->FailProc = [&](THttpError) { result = QStringLiteral("<failed>"); };
    request->Start();
    // Has to be an EXPECT: a fatal assertion returns without a value, which does not compile in a
    // lambda that returns a string.
    EXPECT_TRUE(WaitUntil([&] { return !result.isEmpty(); }));
    return result;
  };
  // A certificate nobody vouches for is refused.
  EXPECT_EQ(fetch(), QStringLiteral("<failed>"));
  // Trusted, the same server is accepted.
  const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
  // The CA is added to a copy and the copy is made the default, so a request created afterwards
  // has to pick up the default configuration as it stands then.
  QSslConfiguration trusting = saved;
  trusting.addCaCertificate(certificate);
  QSslConfiguration::setDefaultConfiguration(trusting);
  EXPECT_EQ(fetch(), QStringLiteral("secure"));
  // The default configuration is process-wide. No fatal assertion stands between the change and
  // this line, so a failed check above cannot skip the restore.
  QSslConfiguration::setDefaultConfiguration(saved);
}

}  // namespace
}  // namespace tavlo
