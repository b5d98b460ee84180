// The template service client and the template manager over real HTTP against
// the loopback stand-in, with the local index in a fresh data root.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <memory>
#include <optional>
#include <tuple>

#include "assets/templates/template_file_manager.h"
#include "assets/templates/template_manager.h"
#include "assets/templates/template_sync_manager.h"
#include "foundation/app_folders.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"
#include "support/threaded_stand_in.h"

namespace tavlo {
namespace {

using test::StandInReply;
using test::StandInRequest;

// Builds a JSON array of ACount page templates whose IDs combine page and position: page 2 with
// two items gives g2_0 and g2_1. IDs therefore differ between pages, and merged pages add up. A
// count of 0 gives "[]". The update time has a fraction and a +02:00 offset so that a test can
// check its conversion to UTC.
QByteArray PageTemplatesJson(int AIndex, int ACount) {
  QStringList items;
  for (int i = 0; i < ACount; ++i)
    items << QStringLiteral(R"({"id":"g%1_%2","name":"Page %1.%2","platform":"MtWeb","width":1200,"height":800,)"
                            R"("is_landscape":1,"content_category_id":3,"layout_category_id":4,)"
                            R"("addtime":"2020-01-01T00:00:00Z","updatetime":"2020-01-02T10:00:00.250+02:00"})")
                 .arg(AIndex)
                 .arg(i);
  return QStringLiteral("[%1]").arg(items.join(u',')).toUtf8();
}

// Runs the client and the manager against a loopback service with a temporary data folder. owner_
// is the context object handed to each request: once it is gone, callbacks must stay silent. The
// manager is created only on first use, so a test can fill the local index beforehand.
class TemplateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    oldData_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", test::MakeTempFolder(QStringLiteral("tps")).toUtf8());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server_.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    TURLHelper::RefreshURLs();
    // An empty token means nobody is logged in, so a token set by one test does not leak into the
    // next.
    SetHttpToken(QString());
    owner_ = std::make_unique<QObject>();
  }
  // The owner goes first, so a late reply cannot call a lambda that refers to locals of a finished
  // test. Settings and the data folder are restored only after waiting for open requests.
  void TearDown() override {
    owner_.reset();
    manager_.reset();
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    qputenv("XDG_DATA_HOME", oldData_);
  }

  TTemplateManager& Manager() {
    // The moment of the first call decides what the manager finds in the local index, so seeding
    // has to be done before it.
    if (!manager_) manager_ = std::make_unique<TTemplateManager>();
    return *manager_;
  }
  static bool AllRequestsDone() {
    return test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
  }
  // Fetches every page template; returns the number of callbacks.
  int FetchPages() {
    // Waits for the first callback and then for the network group to empty, and only then returns
    // the count. A result of 1 therefore means exactly one callback during the whole run. The wait
    // also matters because the lambda refers to this local counter.
    int calls = 0;
    Manager().GetPageListFromServer(owner_.get(), [&calls] { ++calls; });
    EXPECT_TRUE(test::WaitUntil([&calls] { return calls > 0; }));
    AllRequestsDone();
    return calls;
  }
  // Returns the page numbers in the order the requests arrived, so a comparison also catches a
  // page asked for twice or out of turn.
  QStringList PageIndexesAsked() const {
    QStringList pages;
    for (const StandInRequest& r : server_.RequestsTo(QStringLiteral("/v6/samplepage/pages"))) pages << r.QueryValue(QStringLiteral("index"));
    return pages;
  }
  void PointAtClosedPort() {
    // Nothing is expected to listen on this port, so a connection attempt fails without any reply
    // from a service.
    GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(test::FreeLoopbackPort());
    TURLHelper::RefreshURLs();
  }

  test::ServiceStandIn server_;
  QByteArray oldData_;
  std::unique_ptr<QObject> owner_;
  std::unique_ptr<TTemplateManager> manager_;
};

// Seeds old sample and page categories, then lets one reply succeed with entries, one succeed with
// an empty list and one fail. A success replaces the stored list even when it is empty; a failure
// leaves the old one standing.
TEST_F(TemplateServiceTest, EachCategoryReplyThatSucceedsReplacesItsList) {
  {
    // The seeding manager is gone before Manager() is first called, so the template manager starts
    // from the stored categories.
    TTemplateFileManager seed;
    seed.SetSampleCategory({{TTemplateCategoryKind::tcSample, 1, QStringLiteral("Old sample")}});
    seed.SetPageCategory({{TTemplateCategoryKind::tcPage, 2, QStringLiteral("Old page")}});
  }
  server_.SetResponder(QStringLiteral("/v6/template/categories"), [](const StandInRequest& r) {
    const QString type = r.QueryValue(QStringLiteral("type"));
    if (type == QLatin1String("template"))
      return StandInReply::Json(0, QString(), R"([{"id":11,"name":"Shops"},{"id":12,"name":"Blogs"}])");
    if (type == QLatin1String("sample")) return StandInReply::Json(0, QString(), "[]");
    // Any type besides "template" and "sample" fails, which here is "page".
    return StandInReply::Text("down", "text/plain", 500);
  });
  Manager().GetTemplateCategory(owner_.get());
  ASSERT_TRUE(server_.WaitForRequests(3));
  ASSERT_TRUE(AllRequestsDone());
  QStringList types;
  for (const StandInRequest& r : server_.Requests()) {
    types << r.QueryValue(QStringLiteral("type"));
    // The name must be present even though nobody is logged in and its value is empty. The
    // template and sample lists behave differently and leave it out.
    EXPECT_TRUE(r.QueryNames().contains(QStringLiteral("Token")));
  }
  // The three requests are independent and may arrive in any order.
  types.sort();
  EXPECT_EQ(types, (QStringList{"page", "sample", "template"}));
  ASSERT_EQ(Manager().GetProjectCategoryList().size(), 2);
  EXPECT_EQ(Manager().GetProjectCategoryList()[1].TypeTitle, QStringLiteral("Blogs"));
  EXPECT_EQ(Manager().GetTemplateTypeIDByTitle(TTemplateCategoryKind::tcTemplate, QStringLiteral("Shops")), 11);
  EXPECT_TRUE(Manager().GetSampleCategoryList().isEmpty());
  ASSERT_EQ(Manager().GetPageFunctionList().size(), 1);
  // The page request failed with a 500, so the seeded entry is still there.
  EXPECT_EQ(Manager().GetPageFunctionList()[0].TypeTitle, QStringLiteral("Old page"));

  // The client on its own: an empty array is a success with an empty list.
  TTemplateSyncManager sync;
  bool called = false;
  // The callback tells failure from emptiness by the pointer: null means the call failed, while a
  // list with no entries is a valid answer with Code 0.
  sync.GetSampleCategory(owner_.get(), [&called](const QList<TTemplateTypeIDItem>* AList, const TTemplateResult& AInfo) {
    called = true;
    ASSERT_NE(AList, nullptr);
    EXPECT_TRUE(AList->isEmpty());
    EXPECT_EQ(AInfo.Code, 0);
  });
  EXPECT_TRUE(test::WaitUntil([&called] { return called; }));
}

TEST_F(TemplateServiceTest, PageTemplatesAreFetchedPageByPageAndMergedOnce) {
  struct Case {
    // Decides how many pages are fetched at 100 per page: 250 needs three, 100 needs just one, and
    // neither 0 nor a missing total leads to a second request.
    const char* total;  // the "total" member, or none
    QStringList asked;
  };
  const Case cases[] = {{"250", {"1", "2", "3"}}, {"100", {"1"}}, {"0", {"1"}}, {nullptr, {"1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total ? c.total : "no total");
    server_.ClearRequests();
    // Each case must begin at page 1 and count only its own templates, not those merged by the
    // case before.
    Manager().CleanPageTemplateInfo();
    // Stays at -1 unless page 3 is asked for, so a 0 later on proves that the count was really
    // taken.
    int pageTemplatesSeenBeforeLast = -1;
    // Runs when a page is requested. At page 3 the first two pages have already been received,
    // which makes it the moment to look for templates merged too early.
    server_.SetResponder(QStringLiteral("/v6/samplepage/pages"), [&](const StandInRequest& r) {
      const int index = r.QueryValue(QStringLiteral("index")).toInt();
      if (index == 3) {
        pageTemplatesSeenBeforeLast = 0;
        for (const auto& item : Manager().GetTemplateList())
          if (item->TemplateType() == TTemplateType::ttPageTemplate) ++pageTemplatesSeenBeforeLast;
      }
      const QByteArray total = c.total ? QByteArray(R"(,"total":)") + c.total : QByteArray();
      // The size of the current page: with a total of 250, page 1 gives min(100, 250) = 100 and
      // page 3 gives min(100, 250 - 200) = 50. Without a total, two items are sent.
      const int count = c.total ? std::min(100, QByteArray(c.total).toInt() - (index - 1) * 100) : 2;
      return StandInReply::Json(0, QString(), R"({"pages":)" + PageTemplatesJson(index, std::max(count, 0)) + total + "}");
    });
    EXPECT_EQ(FetchPages(), 1);
    EXPECT_EQ(PageIndexesAsked(), c.asked);
    for (const StandInRequest& r : server_.Requests()) {
      EXPECT_EQ(r.QueryValue(QStringLiteral("size")), QStringLiteral("100"));
      EXPECT_EQ(r.QueryValue(QStringLiteral("type")), QStringLiteral("template"));
    }
    // Nothing joined the index before the last page arrived.
    if (c.asked.size() == 3) {
      EXPECT_EQ(pageTemplatesSeenBeforeLast, 0);
    }
    const int expected = c.total ? QByteArray(c.total).toInt() : 2;
    EXPECT_EQ(Manager().Templates().size(), expected);
  }
  // The responder refers to variables of the loop body, so it must not be used after the loop has
  // ended.
  server_.ClearReplies();
  // These are the two templates of the last case, the one without a total.
  const QList<TTemplateInfo> templates = Manager().Templates();
  ASSERT_FALSE(templates.isEmpty());
  EXPECT_EQ(templates[0].TemplateType, TTemplateType::ttPageTemplate);
  EXPECT_EQ(templates[0].Platform, TFeskPlatform::MtWeb);
  EXPECT_TRUE(templates[0].IsLandscape);
  EXPECT_EQ(templates[0].CategoryID, 3);
  // The layout category and the update time are read from the stored object itself, and LayoutID
  // needs the derived page type.
  const auto* page = dynamic_cast<const TPageTemplate*>(Manager().GetTemplateList()[0].get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->LayoutID, 4);
  // 10:00 at +02:00 is 08:00 UTC. The quarter second in the reply does not survive, as the
  // expected time has no milliseconds.
  EXPECT_EQ(page->UpdateTime, QDateTime(QDate(2020, 1, 2), QTime(8, 0), Qt::UTC));
}

// Page 1 succeeds with a hundred templates and page 2 fails. The caller still hears back exactly
// once, page 3 is not requested, and the hundred already received stay out of the index.
TEST_F(TemplateServiceTest, AFailedPageCallsBackOnceMergesNothingAndCleaningStartsAgain) {
  server_.SetResponder(QStringLiteral("/v6/samplepage/pages"), [](const StandInRequest& r) {
    const int index = r.QueryValue(QStringLiteral("index")).toInt();
    if (index == 2) return StandInReply::Text("down", "text/plain", 500);
    return StandInReply::Json(0, QString(), R"({"pages":)" + PageTemplatesJson(index, 100) + R"(,"total":250})");
  });
  EXPECT_EQ(FetchPages(), 1);
  EXPECT_EQ(PageIndexesAsked(), (QStringList{"1", "2"}));
  EXPECT_TRUE(Manager().Templates().isEmpty());
  // The index stays on the page that failed; cleaning is what sets it back to 1.
  EXPECT_EQ(Manager().Index(), 2);

  Manager().CleanPageTemplateInfo();
  EXPECT_EQ(Manager().Index(), 1);
  server_.ClearRequests();
  server_.SetResponder(QStringLiteral("/v6/samplepage/pages"), [](const StandInRequest& r) {
    return StandInReply::Json(0, QString(),
                              R"({"pages":)" + PageTemplatesJson(r.QueryValue(QStringLiteral("index")).toInt(), 3) +
                                  R"(,"total":3})");
  });
  EXPECT_EQ(FetchPages(), 1);
  EXPECT_EQ(PageIndexesAsked(), QStringList{"1"});
  // Only the three of the new run: the hundred of the failed run were dropped.
  EXPECT_EQ(Manager().Templates().size(), 3);
}

TEST_F(TemplateServiceTest, ListsCarryTheTokenOnlyWhenSomeoneIsLoggedIn) {
  server_.SetReply(QStringLiteral("/v6/template/templates"),
                   StandInReply::Json(0, QString(), R"({"templates":[{"id":"t1","name":"Shop","category_id":5,)"
                                                    R"("page_count":3,"preview_URL":"https://example.test/v",)"
                                                    R"("updatetime":"2020-01-01T00:00:00Z","addtime":"2020-01-01T00:00:00Z"}]})"));
  server_.SetReply(QStringLiteral("/v6/template/samples"),
                   StandInReply::Json(0, QString(), R"({"samples":[{"id":"s1","name":"Demo"}]})"));
  // Runs both lists first without and then with a token, using the same manager, so the second
  // round fetches templates that are already known.
  for (const QString& token : {QString(), QStringLiteral("tok-1")}) {
    SCOPED_TRACE(token.toStdString());
    SetHttpToken(token);
    server_.ClearRequests();
    int calls = 0;
    Manager().GetTemplateListFromServer(owner_.get(), [&calls] { ++calls; });
    Manager().GetSampleListFromServer(owner_.get(), [&calls] { ++calls; });
    // Both calls share one counter, so 2 means that each list has answered.
    ASSERT_TRUE(test::WaitUntil([&calls] { return calls == 2; }));
    ASSERT_EQ(server_.Requests().size(), 2);
    for (const StandInRequest& r : server_.Requests())
      EXPECT_EQ(r.QueryValue(QStringLiteral("Token")), token) << r.path.toStdString();
    // Comparing values cannot tell an absent parameter from an empty one, so the presence of the
    // name is checked separately.
    for (const StandInRequest& r : server_.Requests())
      EXPECT_EQ(r.QueryNames().contains(QStringLiteral("Token")), !token.isEmpty()) << r.path.toStdString();
  }
  QList<TTemplateInfo> templates = Manager().Templates();
  // Both lists were fetched twice, yet there is one entry for each ID: a repeated fetch does not
  // add duplicates.
  ASSERT_EQ(templates.size(), 2);
  // The order of the two kinds is not part of what is tested, so the project template is moved to
  // the front for the checks below.
  if (templates[0].TemplateType != TTemplateType::ttProjectTemplate) templates.swapItemsAt(0, 1);
  EXPECT_EQ(templates[0].TemplateType, TTemplateType::ttProjectTemplate);
  EXPECT_EQ(templates[0].ID, QStringLiteral("t1"));
  EXPECT_EQ(templates[0].CategoryID, 5);
  EXPECT_EQ(templates[0].PreviewURL, QStringLiteral("https://example.test/v"));
  EXPECT_EQ(templates[1].TemplateType, TTemplateType::ttSampleTemplate);
  EXPECT_EQ(templates[1].ID, QStringLiteral("s1"));
}

// Sends each kind of service reply through DownloadTemplate and checks code, message and file.
// Only a successful reply with a usable address leads to a second request for the file itself.
TEST_F(TemplateServiceTest, DownloadAnswersEveryReplyAndWritesOnlyWhereTheTemplateLives) {
  server_.SetReply(QStringLiteral("/files/t.tvlp"), StandInReply::Text(QByteArray(300000, 'z'), "application/zip"));
  const QString fileURL = server_.BaseURL() + QStringLiteral("/files/t.tvlp");
  struct Case {
    const char* name;
    StandInReply reply;
    int code;
    QString message;
    // Whether the archive must be on disk afterwards; the number of requests for the file follows
    // from it as well.
    bool written;
  };
  const QString failed = QStringLiteral("Failed to download.");
  const Case cases[] = {
      {"service refuses", StandInReply::Json(5, QStringLiteral("No such template")), 5, QStringLiteral("No such template"), false},
      {"payload URL", StandInReply::Json(0, QString(), QStringLiteral(R"({"URL":"%1"})").arg(fileURL).toUtf8()), 0,
       QStringLiteral("Download completed."), true},
      {"empty URL", StandInReply::Json(0, QStringLiteral("ok"), R"({"URL":""})"), 1, failed, false},
      {"no payload", StandInReply::Json(0, QStringLiteral("gone")), 1, QStringLiteral("gone"), false},
      {"local file", StandInReply::Json(0, QString(), R"({"URL":"file:///etc/hostname"})"), 1, failed, false},
      {"no service reply", StandInReply::Text("<html>proxy</html>", "text/html"), 1,
       QStringLiteral("Failed to download the project."), false},
  };
  TTemplateSyncManager sync;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProjectTemplate item;
    item.ID = QStringLiteral("t1");
    item.Title = QStringLiteral("Shop");
    // All cases use the same ID and title, so the archive written by the "payload URL" case would
    // make IsDownload true in the failing ones that follow.
    QFile::remove(item.LocalFilePath());
    server_.ClearRequests();
    server_.SetReply(QStringLiteral("/v6/template/download"), c.reply);
    std::optional<TTemplateResult> result;
    // Outside the range of a percentage, so the later check for 100 holds only if progress was
    // reported.
    int lastPercent = -1;
    sync.DownloadTemplate(owner_.get(), item, [&result](const TTemplateResult& r) { result = r; },
                          [&lastPercent](int p) { lastPercent = p; });
    ASSERT_TRUE(test::WaitUntil([&result] { return result.has_value(); }));
    // The result may arrive before the last request has left the network group; waiting keeps one
    // case's traffic out of the next one's counts.
    AllRequestsDone();
    EXPECT_EQ(result->Code, c.code);
    EXPECT_EQ(result->Message, c.message);
    EXPECT_EQ(item.IsDownload(), c.written);
    const QList<StandInRequest> asked = server_.RequestsTo(QStringLiteral("/v6/template/download"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].QueryValue(QStringLiteral("id")), QStringLiteral("t1"));
    EXPECT_TRUE(asked[0].QueryNames().contains(QStringLiteral("Token")));
    EXPECT_EQ(server_.RequestsTo(QStringLiteral("/files/t.tvlp")).size(), c.written ? 1 : 0);
    if (c.written) {
      EXPECT_EQ(lastPercent, 100);
      // The size must match the 300000 bytes served, which rules out a file that was cut short.
      EXPECT_EQ(QFileInfo(item.LocalFilePath()).size(), 300000);
    }
  }
}

// Covers two downloads whose transfer works but whose target path is awkward: one title tries to
// climb out of the template's folder, and one target is already occupied by a folder.
TEST_F(TemplateServiceTest, ADownloadThatCannotBeWrittenFailsAndATitleCannotLeadOutside) {
  server_.SetReply(QStringLiteral("/files/p.tvlx"), StandInReply::Text("page", "application/octet-stream"));
  server_.SetReply(QStringLiteral("/v6/samplepage/download"),
                   StandInReply::Json(0, QString(), QStringLiteral(R"({"URL":"%1/files/p.tvlx"})").arg(server_.BaseURL()).toUtf8()));
  TTemplateSyncManager sync;
  TPageTemplate evil;
  evil.ID = QStringLiteral("p1");
  evil.Title = QStringLiteral("../../evil");
  std::optional<TTemplateResult> result;
  sync.DownloadTemplate(owner_.get(), evil, [&result](const TTemplateResult& r) { result = r; }, nullptr);
  ASSERT_TRUE(test::WaitUntil([&result] { return result.has_value(); }));
  EXPECT_EQ(result->Code, 0);
  EXPECT_EQ(server_.RequestsTo(QStringLiteral("/v6/samplepage/download")).size(), 1);
  EXPECT_TRUE(evil.IsDownload());
  // The file must lie beneath the template's own ID folder whatever the title contains.
  EXPECT_TRUE(evil.LocalFilePath().startsWith(GetTemplatesPath() + QStringLiteral("/page/p1/")));
  // Taken literally, "../../evil" starting from page/p1 would end up here, directly in the
  // templates folder. The next check covers the Tavlo folder as well.
  EXPECT_FALSE(QFileInfo::exists(GetTemplatesPath() + QStringLiteral("/evil.tvlx")));
  EXPECT_FALSE(QFileInfo::exists(GetTavloPath() + QStringLiteral("/evil.tvlx")));

  TPageTemplate locked;
  locked.ID = QStringLiteral("p2");
  locked.Title = QStringLiteral("Locked");
  // A folder where the file belongs cannot be replaced by it (whoever runs the test).
  ASSERT_TRUE(QDir().mkpath(locked.LocalFilePath() + QStringLiteral("/inside")));
  // Without this the wait below would return at once with the result of the first download.
  result.reset();
  sync.DownloadTemplate(owner_.get(), locked, [&result](const TTemplateResult& r) { result = r; }, nullptr);
  ASSERT_TRUE(test::WaitUntil([&result] { return result.has_value(); }));
  EXPECT_EQ(result->Code, 1);
  EXPECT_EQ(result->Message, QStringLiteral("Failed to download."));
  // The file was fetched for both downloads, so the second one failed while being stored, not
  // while being requested.
  EXPECT_EQ(server_.RequestsTo(QStringLiteral("/files/p.tvlx")).size(), 2);
  // Something does exist at that path, but a folder does not count as a downloaded template.
  EXPECT_FALSE(locked.IsDownload());
}

// Makes five calls of different kinds with no service to answer them. Each must still call back,
// with Code 1 and a text that fits the kind of call.
TEST_F(TemplateServiceTest, AnUnreachableServiceAnswersWithTheFailureTexts) {
  PointAtClosedPort();
  TTemplateSyncManager sync;
  QStringList texts;
  int codes = 0;
  sync.GetProjectCategory(owner_.get(), [&](const QList<TTemplateTypeIDItem>* AList, const TTemplateResult& r) {
    EXPECT_EQ(AList, nullptr);
    codes += r.Code;
    texts << r.Message;
  });
  sync.GetPageList(owner_.get(), 4, [&](TTemplateList* AList, int APage, int ATotal, const TTemplateResult& r) {
    EXPECT_EQ(AList, nullptr);
    // On failure the callback still gets the page that was asked for, together with a total of 1
    // and a null list.
    EXPECT_EQ(APage, 4);
    EXPECT_EQ(ATotal, 1);
    codes += r.Code;
    texts << r.Message;
  });
  sync.GetTemplateList(owner_.get(), TTemplateType::ttSampleTemplate, [&](const TTemplateList* AList, const TTemplateResult& r) {
    EXPECT_EQ(AList, nullptr);
    codes += r.Code;
    texts << r.Message;
  });
  TProjectTemplate project;
  project.ID = QStringLiteral("a");
  TPageTemplate page;
  page.ID = QStringLiteral("b");
  // The two templates have different types, so the list is spelled out with base class pointers.
  // The type decides whether the failure text speaks of a project or a page.
  for (const TAbstractTemplate* item : std::initializer_list<const TAbstractTemplate*>{&project, &page})
    sync.DownloadTemplate(owner_.get(), *item, [&](const TTemplateResult& r) {
      codes += r.Code;
      texts << r.Message;
    }, nullptr);
  ASSERT_TRUE(test::WaitUntil([&texts] { return texts.size() == 5; }));
  // Five failures with Code 1 each add up to 5.
  EXPECT_EQ(codes, 5);
  // The order in which the connections fail is not fixed, so the texts are compared sorted.
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"Failed to download the page.", "Failed to download the project.",
                                "Failed to get the category information.", "Failed to get the page list.",
                                "Failed to get the project list."}));
}

// A reply nested too deeply is refused however it is encoded, and a code that
// only wraps to 0 is no success. The peer answers from a thread of its own.
TEST_F(TemplateServiceTest, ACategoryReplyTooDeepInAnyEncodingOrWithACodeOutOfRangeFails) {
  // Nested 100000 levels deep inside an otherwise successful reply, so depth is the only reason to
  // refuse it.
  const QByteArray deep = R"({"code":0,"payload":)" + test::DeepJsonArray(100000) + "}";
  // The same kind of reply with normal nesting. It has to be accepted in the same encodings, which
  // shows that the deep ones fail for their depth and not for their encoding.
  const QByteArray shallow = R"({"code":0,"payload":[{"id":11,"name":"Shops"}]})";
  const QByteArray mark = "\xEF\xBB\xBF";
  // The out-of-range code is 4294967296000, which is 1000 times 2 to the power of 32. Its low 32
  // bits are all zero, so cutting it down to an int would give 0 and pass for success; the call
  // must fail instead.
  const struct {
    const char* name;
    QByteArray body;
    QByteArray contentType;
    int listed;  // -1: the call failed
  } cases[] = {
      {"deep behind a UTF-8 byte-order mark", mark + deep, "application/json", -1},
      {"deep in UTF-16LE, charset named", test::Utf16Bytes(deep, true, false), "application/json; charset=utf-16le", -1},
      {"deep in UTF-16BE with its mark, charset named", test::Utf16Bytes(deep, false, true),
       "application/json; charset=utf-16", -1},
      {"a code that wraps to 0", R"({"code":4294967296000,"payload":[{"id":11,"name":"Shops"}]})", "application/json", -1},
      {"shallow behind a UTF-8 byte-order mark", mark + shallow, "application/json", 1},
      {"shallow in UTF-16LE, charset named", test::Utf16Bytes(shallow, true, false), "application/json; charset=utf-16le",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ThreadedStandIn peer([&c](test::ServiceStandIn& server) {
      server.SetReply(QStringLiteral("/v6/template/categories"), StandInReply::Text(c.body, c.contentType));
    });
    ASSERT_FALSE(peer.BaseURL().isEmpty());
    // Each case has a new peer with its own address, so the base and the URLs built from it are
    // set again every time.
    GetServiceSettings().ApiBase = peer.ApiBase();
    TURLHelper::RefreshURLs();
    TTemplateSyncManager sync;
    std::optional<int> listed;
    sync.GetProjectCategory(owner_.get(), [&listed](const QList<TTemplateTypeIDItem>* AList, const TTemplateResult&) {
      // Folds both outcomes into one number: the length of the list, or -1 for the null pointer
      // that marks a failed call.
      listed = AList != nullptr ? static_cast<int>(AList->size()) : -1;
    });
    ASSERT_TRUE(test::WaitUntil([&listed] { return listed.has_value(); }));
    EXPECT_EQ(*listed, c.listed);
    // Lets the requests finish while this case's peer and client still exist; both are destroyed
    // at the end of the loop body.
    ASSERT_TRUE(AllRequestsDone());
  }
}

// A number the service sends that does not fit reads as none, never as a
// wrapped or undefined value.
TEST(TemplateReplyNumbers, ANumberOutOfRangeReadsAsNone) {
  // 4294967296007 is 1000 times 2 to the power of 32, plus 7, so a wrapped conversion would show
  // up as 7 instead of 0. 1e300 fits no integer type, and converting it directly would be
  // undefined. A number in quotes is accepted if it fits, as "640" shows.
  const struct {
    const char* width;
    int expected;
  } cases[] = {
      {"1200", 1200}, {"\"640\"", 640}, {"1e300", 0}, {"-1e300", 0}, {"4294967296007", 0}, {"\"4294967296007\"", 0},
      {"\"wide\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // Puts the same number into two fields, so one reply checks both the width and the category.
    const QByteArray json = QByteArray(R"([{"id":"p1","width":)") + c.width + R"(,"content_category_id":)" + c.width + "}]";
    const TTemplateList list = TemplatesFromServiceJson(TTemplateType::ttPageTemplate, json);
    // A bad number does not discard the template; only the field concerned falls back to 0.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->TemplateWidth, c.expected);
    const auto* page = dynamic_cast<const TPageTemplate*>(list[0].get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->FuncID, c.expected);
  }
}

// Keeps a page list and a download waiting, destroys the object they were started for, and then
// lets both replies through. Neither callback may run.
TEST_F(TemplateServiceTest, AnOwnerGoneBeforeTheReplyIsNeverCalled) {
  StandInReply held = StandInReply::Json(0, QString(), R"({"pages":[],"total":0})");
  held.held = true;
  server_.SetReply(QStringLiteral("/v6/samplepage/pages"), held);
  // Even a refusal would normally reach the callback, so silence here can only come from the
  // missing owner.
  StandInReply heldDownload = StandInReply::Json(3, QStringLiteral("no"));
  heldDownload.held = true;
  server_.SetReply(QStringLiteral("/v6/template/download"), heldDownload);
  int calls = 0;
  Manager().GetPageListFromServer(owner_.get(), [&calls] { ++calls; });
  TProjectTemplate item;
  item.ID = QStringLiteral("t9");
  TTemplateSyncManager sync;
  sync.DownloadTemplate(owner_.get(), item, [&calls](const TTemplateResult&) { ++calls; }, nullptr);
  ASSERT_TRUE(server_.WaitForRequests(2));
  // Both replies must be waiting before the owner is destroyed; otherwise one could have been
  // delivered while it was still alive.
  ASSERT_TRUE(test::WaitUntil([this] { return server_.PendingReplies() == 2; }));
  owner_.reset();
  server_.ReleaseHeldReplies();
  ASSERT_TRUE(AllRequestsDone());
  // A callback that was only queued would run here, before the count is checked.
  test::DrainPostedEvents();
  EXPECT_EQ(calls, 0);
}

// Uploads an archive as a form and checks every field, then repeats the upload against a failing
// service.
TEST_F(TemplateServiceTest, UploadSendsTheFormFieldsInOrder) {
  server_.SetReply(QStringLiteral("/v6/template/upload"),
                   StandInReply::Json(0, QStringLiteral("stored"), R"({"URL":"https://example.test/t/9"})"));
  SetHttpToken(QStringLiteral("tok-9"));
  const QString archive = test::MakeTempFolder() + QStringLiteral("/page.zip");
  test::WriteFileBytes(archive, "PK-bytes");
  TTemplateUploadOptions options;
  options.TemplateType = TTemplateType::ttPageTemplate;
  options.Title = QStringLiteral("Login page");
  options.ProjectCategory = 42;
  options.Description = QStringLiteral("Two fields");
  options.TemplatePlatform = TFeskPlatform::MtPad;
  options.TemplateWidth = 1024;
  options.TemplateHeight = 768;
  options.TemplatePageCount = 1;
  options.IsLandscape = true;
  // Empty until the callback has run, so it serves both as the signal to wait for and as the store
  // for the three arguments.
  std::optional<std::tuple<QString, QString, TTemplateResult>> done;
  Manager().Upload(owner_.get(), archive,
                   [&done](const QString& p, const QString& url, const TTemplateResult& r) { done.emplace(p, url, r); },
                   options);
  ASSERT_TRUE(test::WaitUntil([&done] { return done.has_value(); }));
  EXPECT_EQ(std::get<0>(*done), archive);
  EXPECT_EQ(std::get<1>(*done), QStringLiteral("https://example.test/t/9"));
  EXPECT_EQ(std::get<2>(*done).Code, 0);
  EXPECT_EQ(std::get<2>(*done).Message, QStringLiteral("stored"));
  const QList<StandInRequest> sent = server_.RequestsTo(QStringLiteral("/v6/template/upload"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].method, QByteArray("POST"));
  EXPECT_EQ(sent[0].QueryValue(QStringLiteral("Token")), QStringLiteral("tok-9"));
  QList<QPair<QString, QString>> fields;
  for (const test::StandInPart& part : sent[0].Parts()) fields.append({part.name, QString::fromUtf8(part.data)});
  // Compared as a list, so order counts as well as content. The platform and the type travel as
  // their enum names and the boolean as "True" with a capital. The test sets no author or
  // versions, so the last three fields come without its doing.
  const QList<QPair<QString, QString>> expected = {
      {"file", "PK-bytes"},       {"name", "Login page"},         {"platform", "MtPad"},
      {"width", "1024"},          {"height", "768"},              {"islandscape", "True"},
      {"categoryID", "42"},       {"type", "ttPageTemplate"},     {"description", "Two fields"},
      {"pageCount", "1"},         {"author", "0"},                {"projectVersion", "2.9"},
      {"pageVersion", "5.3"}};
  EXPECT_EQ(fields, expected);

  server_.SetReply(QStringLiteral("/v6/template/upload"), StandInReply::Text("", "text/plain", 500));
  // Clears the first answer; otherwise the next wait would end immediately and the checks would
  // see the old success.
  done.reset();
  Manager().Upload(owner_.get(), archive,
                   [&done](const QString& p, const QString& url, const TTemplateResult& r) { done.emplace(p, url, r); },
                   options);
  ASSERT_TRUE(test::WaitUntil([&done] { return done.has_value(); }));
  // A failed upload has no address to report, and since the reply has no message, the fixed
  // failure text takes its place.
  EXPECT_EQ(std::get<1>(*done), QString());
  EXPECT_EQ(std::get<2>(*done).Code, 1);
  EXPECT_EQ(std::get<2>(*done).Message, QStringLiteral("Failed to upload."));
}

}  // namespace
}  // namespace tavlo
