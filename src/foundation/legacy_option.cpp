/*
 * Turns the older settings JSON into the shape of the newer one, driven by tables of rows that
 * name the old place, the new place and the conversion. ConvertOldOption parses the files, lets
 * CopyOldOptions fill the new tree in memory and saves it only once the whole copy has succeeded.
 * Each row goes through CopyRow, which looks up with FindCI, converts with a Read function and
 * stores with Section and SetCI. A missing old value leaves the new one alone, while one that
 * cannot be converted throws and ends the conversion unsaved.
 */
#include "foundation/legacy_option.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/json_writer.h"
#include "foundation/save_file.h"
#include "foundation/settings_files.h"
#include "foundation/text_records.h"

namespace tavlo {

using nlohmann::ordered_json;

namespace {

QString LegacyFileName() { return GetTavloPath() + QStringLiteral("/options.fsko"); }
QString CurrentFileName() { return GetTavloPath() + QStringLiteral("/options2.fsko"); }

// Throws on text that is not JSON and on a root that is no object, such as [1, 2]. Both callers
// build on that: IsNeedConvertOption then answers false, and ConvertOldOption writes nothing.
ordered_json ParseFile(const QString& path) {
  const QByteArray text = ReadSettingsFile(path);
  ordered_json value = ordered_json::parse(text.begin(), text.end());
  if (!value.is_object()) throw EConvertError(QStringLiteral("JSON object expected"));
  return value;
}

// Keys of these objects are matched without regard to case.
const ordered_json* FindCI(const ordered_json& object, const char* key) {
  // A value that is no object gives nullptr as well, so lookups can be chained without checking
  // each level. The first match in file order wins. The pointer leads into the object itself and
  // is void once pairs are added to or removed from it, as ordered_json keeps them in a vector.
  if (!object.is_object()) return nullptr;
  const QString wanted = QString::fromLatin1(key);
  for (const auto& pair : object.items())
    if (QString::fromStdString(pair.key()).compare(wanted, Qt::CaseInsensitive) == 0) return &pair.value();
  return nullptr;
}

// Removes any pair whose name equals key without regard to case, then appends.
void SetCI(ordered_json& object, const char* key, ordered_json value) {
  const QString wanted = QString::fromLatin1(key);
  using Container = ordered_json::object_t::Container;
  // Going through the vector beneath the ordered map lets emplace_back append without the map's
  // own search for an equal key. get_ref throws when the value is not an object, null included.
  auto& pairs = static_cast<Container&>(object.get_ref<ordered_json::object_t&>());
  ordered_json rebuilt = ordered_json::object();
  auto& kept = static_cast<Container&>(rebuilt.get_ref<ordered_json::object_t&>());
  // With {"Grid": 1, "Skin": 2}, key "grid" and value 5 the result is {"Skin": 2, "grid": 5}: the
  // pair moves to the end and takes the spelling of key.
  for (auto& pair : pairs)
    if (QString::fromStdString(pair.first).compare(wanted, Qt::CaseInsensitive) != 0)
      kept.emplace_back(pair.first, std::move(pair.second));
  kept.emplace_back(std::string(key), std::move(value));
  object = std::move(rebuilt);
}

// The section object of the new settings, made when missing.
ordered_json& Section(ordered_json& root, const char* name) {
  if (name == nullptr) return root;
  // A name that holds something other than an object does not count as a section and is replaced
  // by an empty one below. The const_cast only undoes the const that FindCI added, since root
  // itself is not const. The returned reference lasts until the pairs of root change.
  if (const ordered_json* existing = FindCI(root, name); existing != nullptr && existing->is_object())
    return const_cast<ordered_json&>(*existing);
  SetCI(root, name, ordered_json::object());
  return const_cast<ordered_json&>(*FindCI(root, name));
}

// Takes JSON true and false alone; 1, 0 or "true" in quotes throws, which stops the whole
// conversion.
bool ReadBool(const ordered_json& v) {
  if (v.is_boolean()) return v.get<bool>();
  throw EConvertError(QStringLiteral("Boolean expected"));
}

qint64 ReadInt(const ordered_json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  // The fraction is dropped towards zero, so 12.9 gives 12 and -1.5 gives -1. A number in quotes
  // reaches the throw below.
  if (v.is_number_float()) return static_cast<qint64>(v.get<double>());
  throw EConvertError(QStringLiteral("integer expected"));
}

// Accepts every kind of value: a string comes without its quotes, anything else in its JSON
// spelling, so the number 8080 gives "8080".
std::string ReadText(const ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

enum class TConv { Bool, Int, Text };

// One old value and its new place. Only CopyRows reads oldSection; CopyRow is handed the section
// already found, so the export tables can leave it nullptr. The names are not owned and have to
// outlive the row, as string literals do.
struct TRow {
  const char* oldSection;
  const char* oldKey;
  const char* newSection;  // nullptr: a top-level field
  const char* newKey;
  TConv conv;
};

// The value is converted before ANew is touched, so one that throws leaves no empty section
// behind. An absent old key keeps what ANew holds, while a found one replaces it.
void CopyRow(ordered_json& ANew, const ordered_json& oldSection, const TRow& row) {
  const ordered_json* v = FindCI(oldSection, row.oldKey);
  if (v == nullptr) return;
  ordered_json converted;
  switch (row.conv) {
    // Booleans are stored as the texts "True" and "False", not as JSON booleans; integers stay
    // JSON numbers.
    case TConv::Bool: converted = ReadBool(*v) ? "True" : "False"; break;
    case TConv::Int: converted = ReadInt(*v); break;
    case TConv::Text: converted = ReadText(*v); break;
  }
  SetCI(Section(ANew, row.newSection), row.newKey, std::move(converted));
}

void CopyRows(ordered_json& ANew, const ordered_json& AOld, std::initializer_list<TRow> rows) {
  for (const TRow& row : rows) {
    const ordered_json* section = FindCI(AOld, row.oldSection);
    if (section != nullptr) CopyRow(ANew, *section, row);
  }
}

// An integer mapped to value names: 0 gives the first, 1 the second (when
// there are three), anything else the last.
void CopyMapped(ordered_json& ANew, const ordered_json& AOld, const char* oldSection, const char* oldKey,
                const char* newSection, const char* newKey, std::initializer_list<const char*> names) {
  const ordered_json* section = FindCI(AOld, oldSection);
  const ordered_json* v = section ? FindCI(*section, oldKey) : nullptr;
  if (v == nullptr) return;
  const qint64 i = ReadInt(*v);
  const std::vector<const char*> list(names);
  // With two names, 0 gives the first and 1, 7 or -1 the last; with three, 2 or -1 gives the
  // third. The list must not be empty, as back() needs an element.
  const char* name = i >= 0 && i < static_cast<qint64>(list.size()) - 1 ? list[static_cast<size_t>(i)] : list.back();
  SetCI(Section(ANew, newSection), newKey, name);
}

constexpr TConv B = TConv::Bool;
constexpr TConv I = TConv::Int;
constexpr TConv T = TConv::Text;

}  // namespace

bool IsNeedConvertOption() {
  // This holds even when there is no older file; ConvertOldOption checks for that itself and then
  // makes nothing.
  if (!QFileInfo::exists(CurrentFileName())) return true;
  try {
    const ordered_json current = ParseFile(CurrentFileName());
    const ordered_json* version = FindCI(current, "version");
    // A version stored as a number counts too, as ReadText gives its digits.
    return version == nullptr || ReadText(*version).empty();
  } catch (...) {
    return false;
  }
}

void ConvertOldOption() {
  if (!QFileInfo::exists(LegacyFileName())) return;
  try {
    // An exception in reading, parsing or copying skips the save below, so "options2.fsko" then
    // keeps its former content.
    const ordered_json old = ParseFile(LegacyFileName());
    // Starting from the current settings keeps the fields that have no older counterpart; a value
    // found in the older file overwrites its namesake.
    ordered_json current =
        QFileInfo::exists(CurrentFileName()) ? ParseFile(CurrentFileName()) : ordered_json::object();
    CopyOldOptions(current, old);
    QDir().mkpath(GetTavloPath());
    // The converted file may hold the proxy password: owner only.
    SaveFileAtomically(CurrentFileName(), JsonToIndentedText(current), nullptr, kOwnerOnlyPermissions);
  } catch (...) {
  }
}

// May throw part way and leave ANew half filled; ConvertOldOption drops such a tree unsaved. SetCI
// appends, so the order of the tables is also the order in which new fields and sections appear in
// the file. ANew must be a JSON object and a different tree from AOld, since pointers into AOld
// are held while ANew changes.
void CopyOldOptions(ordered_json& ANew, const ordered_json& AOld) {
  CopyRows(ANew, AOld,
           {{"app", "networkMode", nullptr, "NetworkMode", I},
            {"app", "showImportOldFavorites", nullptr, "IsShowImportOldFavorites", B},
            {"app", "isUseSingleLetterShortcut", nullptr, "IsUseSingleLetterShortcut", B},
            {"app", "isShowVelmorAD", nullptr, "IsShowVelmorAD", B},
            {"app", "isShowAD", nullptr, "IsShowAD", B},
            {"app", "promptProjectExceptionSave", nullptr, "IsPromptProjectExceptionSave", B},
            {"pageworker", "isPromptShowLinkedSourcePage", nullptr, "IsPromptShowLinkedSourcePage", B},
            {"pageworker", "isCreatePageWithLinkByClone", nullptr, "IsCreatePageWithLinkByClone", B},
            {"pageworker", "createPageWithLinkTitle", nullptr, "CreatePageWithLinkTitle", T},
            {"interface", "componentSkin", nullptr, "ComponentSkinType", T},
            {"interface", "comClassifyLastOpenItem", nullptr, "ComClassifyOpenedIndex", I}});
  // The crop size: the older file kept one width for both sides.
  if (const ordered_json* crop = FindCI(AOld, "crop")) {
    if (const ordered_json* size = FindCI(*crop, "size")) {
      if (const ordered_json* width = FindCI(*size, "width")) {
        // A width of 120 gives a size of 120 by 120. Without a width, CropSize stays as it was.
        const int w = static_cast<int>(ReadInt(*width));
        SetCI(ANew, "CropSize", TextRecordSize(QSize(w, w)).toStdString());
      }
    }
  }
  // Old names are matched letter for letter apart from case, so spellings such as "proxyPassord"
  // and "autoBackupInternal" have to stay as they are for the values to be found.
  CopyRows(ANew, AOld,
           {{"app", "showPreSyncPrompt", nullptr, "IsPromptySyncWithOpenProject", B},
            {"app", "showSavePromptWithBeginSync", nullptr, "IsPromptSyncWithUpload", B},
            {"app", "showSyncPromptyWithClose", nullptr, "IsPromptSyncWithClose", B},
            {"interface", "leftPanelVisible", nullptr, "IsLeftPanelVisible", B},
            {"interface", "leftPanelExpandWidth", nullptr, "LeftPanelExpandWidth", I},
            {"interface", "rightPanelVisible", nullptr, "IsRightPanelVisible", B},
            {"interface", "rightPanelExpandWidth", nullptr, "RightPanelExpandWidth", I},
            {"interface", "propertyWindowEmbedHeight", nullptr, "PropertyWindowEmbedHeight", I},
            {"app", "ShowDownloadAppForm", nullptr, "IsShowDownloadAppForm", B},
            {"app", "ShowCloudInfoForm", nullptr, "IsShowCloudInfoForm", B},
            {"app", "interactionPanelHeight", nullptr, "InteractionPanelHeight", I},
            {"app", "interactionPanelExpanded", nullptr, "IsInteractionPanelExpanded", B},
            {"app", "clipImageBreakMode", nullptr, "ClipImageBreakMode", I},
            {"app", "openFilename", nullptr, "OpenProjectFilename", T},
            {"app", "proxyType", "proxy", "ProxyType", T},
            {"app", "proxyPort", "proxy", "ProxyPort", I},
            {"app", "proxyAddress", "proxy", "ProxyIpAdress", T},
            {"app", "proxyUsername", "proxy", "ProxyUsername", T},
            {"app", "proxyPassord", "proxy", "ProxyPassword", T},
            {"update", "isAutoUpdate", "update", "IsCheckUpdate", B},
            {"project", "isAutoBackup", "project", "IsAutoBackup", B},
            {"project", "autoBackupInternal", "project", "AutoBackupInternal", I},
            {"project", "IsCleanProjectMoreThanSettingSize", "project", "IsCleanBackupMoreThanSettingSize", B},
            {"project", "cleanHistoryProjectDirectorySize", "project", "CleanBackupDirSize", I},
            {"project", "lastMoveToPageID", "project", "LastMoveToPageID", T},
            {"project", "isFirstDisplaySkinSelectForm", "project", "IsFirstCreateProject", B},
            {"project", "isShowPageQuickSearch", "project", "IsShowPageQuickSearch", B},
            {"interface", "lastCustomLibName", "assets", "LastCustomComLibName", T},
            {"interface", "customLibSortType", "assets", "CustomComLibSortType", T},
            {"interface", "lastTemplateLibName", "assets", "LastTemplateLibName", T},
            {"interface", "templateLibSortType", "assets", "TemplateLibSortType", T},
            {"interface", "lastImageLibName", "assets", "LastImageLibName", T},
            {"interface", "imageLibSortType", "assets", "ImageLibSortType", T}});
  // Called at this point, a newly made "export" section lands after the sections of the table
  // above and before "worker".
  CopyOldExportOptions(ANew, AOld);
  // The older "lastLinkAnimateType" was a Boolean, which names no animation;
  // it is not carried over, so the setting keeps its default.
  CopyRows(ANew, AOld,
           {{"interface", "importImageMethod", "worker", "ImportImageMethod", I},
            {"pageworker", "importImageComIsOriginSize", "worker", "IsImportImageComIsOriginSize", B},
            {"pageworker", "importImageComIsCompress", "worker", "IsImportImageComIsCompress", B},
            {"app", "isDisplayBadLinkPromptFrm", "worker", "IsDisplayBadLinkFrm", B},
            {"app", "isDisplayDragLinkGuide", "worker", "IsDisplayDragLinkGuide", B},
            {"pageworker", "isSnapAlign", "worker", "IsSnapAlign", B},
            {"pageworker", "isSnapToGrid", "worker", "IsSnapToGrid", B},
            {"pageworker", "isShowGrid", "worker", "IsShowGrid", B},
            {"pageworker", "gridSize", "worker", "GridSize", I},
            {"pageworker", "gridLineColor", "worker", "GridLineColor", I},
            {"pageworker", "snapLineColor", "worker", "SnapLineColor", I},
            {"pageworker", "isPageWorkShellFrameDefault", "worker", "IsPageWorkShellFrameDefault", B},
            {"pageworker", "pageWorkerShellFrameFillColor", "worker", "PageWorkerShellFrameFillColor", I},
            {"pageworker", "pageWorkerShellFrameStrokeColor", "worker", "PageWorkerShellFrameStrokeColor", I},
            {"app", "pageWorkerShellMode", "worker", "PageworkerShellMode", T},
            {"app", "pageWorkerShellDrawMode", "worker", "PageworkerShellDrawMode", T},
            {"pageworker", "guideLineColor", "worker", "GuideLineColor", I}});
  CopyMapped(ANew, AOld, "pageworker", "rulerMode", "worker", "RulerMode", {"rmPixel", "rmPercent"});
  CopyRows(ANew, AOld,
           {{"app", "isShowRuler", "worker", "IsShowRuler", B},
            {"app", "isShowGuideLines", "worker", "IsShowGuideLines", B},
            {"app", "isLastShowGuideLines", "worker", "IsLastShowGuideLines", B},
            {"pageworker", "groupFreezeState", "worker", "GroupFreezeBgTransparency", T},
            {"pageworker", "isPasteComAtSamePlace", "worker", "IsPasteComAtSamePlace", B},
            {"pageworker", "isSelectComIntersect", "worker", "IsSelectComIntersect", B},
            {"app", "isPromptTransToPopupPanel", "worker", "IsPromptTransToPopupPanel", B},
            {"app", "comLinkFlagVisible", "worker", "IsShowComLinkFlag", B},
            {"app", "comInteractiveTargetFlagVisible", "worker", "IsShowComInteractiveTargetFlag", B},
            {"preview", "isDisplayLinkArea", "preview", "IsPreviewDisplayLinkArea", B},
            {"preview", "isDisplayLinkAreaWhenHover", "preview", "IsPreviewLinkAreaWhenHover", B},
            {"preview", "isDisplayCommentComs", "preview", "IsPreviewDisplayCommentComs", B},
            {"preview", "isDisplayRemark", "preview", "IsPreviewDisplayRemark", B},
            {"preview", "isPreviewSwitchPanel", "preview", "IsPreviewSwitchPanel", B},
            {"preview", "previewBackgroundColor", "preview", "PreviewBackgroundColor", I},
            {"preview", "PreviewScale", "preview", "PreviewScale", I}});
  if (const ordered_json* app = FindCI(AOld, "app")) {
    // The two old coordinates become one point, and x decides whether it is written: x 300 without
    // y gives (300, 0), while y alone is ignored.
    if (const ordered_json* x = FindCI(*app, "PreviewControllerQuickToolbarPosX")) {
      const ordered_json* y = FindCI(*app, "PreviewControllerQuickToolbarPosY");
      const QPoint pos(static_cast<int>(ReadInt(*x)), y ? static_cast<int>(ReadInt(*y)) : 0);
      SetCI(Section(ANew, "preview"), "ControllerQuickToolBarPos", TextRecordPoint(pos).toStdString());
    }
  }
  // A shellOS of 0 gives "SoIOS" and any other integer "SoAndroid". ShellDrawMode has three names,
  // so 1 gives "SmWireframe", and 2 or a negative number gives "SmNone".
  CopyMapped(ANew, AOld, "preview", "shellOS", "preview", "PreviewShellOS", {"SoIOS", "SoAndroid"});
  CopyMapped(ANew, AOld, "preview", "ShellDrawMode", "preview", "PreviewShellDrawMode",
             {"SmNormal", "SmWireframe", "SmNone"});
}

void CopyOldExportOptions(ordered_json& ANew, const ordered_json& AOld) {
  // Most old export settings sit one level deeper than CopyRows can reach, in objects inside
  // "project"; those of the project tree lie directly in "app".
  const ordered_json* project = FindCI(AOld, "project");
  // Takes the place of a missing section, so the rows find nothing in it and add nothing. It is
  // handed out by reference and has to live until the last copy.
  const ordered_json empty = ordered_json::object();
  auto part = [&](const char* name) -> const ordered_json& {
    const ordered_json* p = project ? FindCI(*project, name) : nullptr;
    return p ? *p : empty;
  };
  // Every row lands in the "export" section, made only when a value is copied.
  auto copy = [&](const ordered_json& section, std::initializer_list<TRow> rows) {
    // The row is taken by value because the elements of an initializer_list are const and
    // newSection is filled in here.
    for (TRow row : rows) {
      row.newSection = "export";
      CopyRow(ANew, section, row);
    }
  };
  copy(part("exportApp"), {{nullptr, "isOpenFloder", nullptr, "IsAppAfterOpenFolder", B},
                           {nullptr, "filePath", nullptr, "AppTargetDir", T},
                           {nullptr, "isExportMacApp", nullptr, "IsAppExportMacApp", B},
                           {nullptr, "isExportWinApp", nullptr, "IsAppExportWinApp", B},
                           {nullptr, "showControllerPanel", nullptr, "IsAppShowControllerPanel", B}});
  // The old parts share key names such as "filePath" and "isOpenFloder". As all of them land in
  // one section, the new names need their App, Pic or Html part to stay apart.
  copy(part("export"), {{nullptr, "filePath", nullptr, "PicTargetDir", T},
                        {nullptr, "zoomScale", nullptr, "PicZoomScale", I},
                        {nullptr, "isTransparent", nullptr, "IsPicTransparent", B},
                        {nullptr, "isOpenFloder", nullptr, "IsPicAfterOpenFolder", B},
                        {nullptr, "isDisplayEquipment", nullptr, "IsPicDisplayEquipment", B},
                        {nullptr, "isAddPageNumber", nullptr, "IsPicAddPageNumber", B},
                        {nullptr, "isAllProject", nullptr, "IsPicAllProject", B},
                        {nullptr, "isAddBorder", nullptr, "IsPicAddBorder", B},
                        {nullptr, "isIncludeChildPage", nullptr, "IsPicIncludeChildPage", B},
                        {nullptr, "isOverrideSave", nullptr, "IsPicOverrideSavePicture", B},
                        {nullptr, "isEffectiveArea", nullptr, "IsPicEffectiveArea", B},
                        {nullptr, "marginLeft", nullptr, "PicMarginLeft", I},
                        {nullptr, "marginRight", nullptr, "PicMarginRight", I},
                        {nullptr, "marginTop", nullptr, "PicMarginTop", I},
                        {nullptr, "marginBottom", nullptr, "PicMarginBottom", I},
                        {nullptr, "includeOutComs", nullptr, "IsPicIncludeOutComs", B},
                        {nullptr, "includeCommentComs", nullptr, "IsPicIncludeCommentComs", B},
                        {nullptr, "exportPictureType", nullptr, "PicPictureExtension", T},
                        {nullptr, "exportPictureQuality", nullptr, "PicPictureQuality", I}});
  copy(part("exportHtml"), {{nullptr, "isExportZipFile", nullptr, "IsHtmlCompressZip", B},
                            {nullptr, "BackgroundColor", nullptr, "HtmlBackgroundColor", I},
                            {nullptr, "isOpenFloder", nullptr, "IsHtmlAfterOpenFolder", B},
                            {nullptr, "isShowControlPanel", nullptr, "IsHtmlShowControllerPanel", B},
                            {nullptr, "isShowiOSGuide", nullptr, "IsHtmlShowIOSGuide", B},
                            {nullptr, "isShowQRCode", nullptr, "IsHtmlShowQRCode", B},
                            {nullptr, "filePath", nullptr, "HtmlTargetDir", T},
                            {nullptr, "ShellOS", nullptr, "HtmlShellOS", T},
                            {nullptr, "isShowInvitationInfo", nullptr, "IsHtmlShowInvitationInfo", B}});
  const ordered_json* app = FindCI(AOld, "app");
  const ordered_json& appSection = app ? *app : empty;
  copy(appSection, {{nullptr, "ExportProjectTreeOpenFolder", nullptr, "IsTreeAfterOpenFolder", B},
                    {nullptr, "ExportProjectTreeOpenFile", nullptr, "IsTreeAfterOpenFile", B}});
  // Not a table row, because the integer becomes a value name: 0 gives "esSelNodes", any other
  // integer "esWhole". Without the old key the present scope stays.
  if (const ordered_json* scope = FindCI(appSection, "ExportProjectTreeScope"))
    SetCI(Section(ANew, "export"), "TreeExportScope", ReadInt(*scope) == 0 ? "esSelNodes" : "esWhole");
  copy(appSection, {{nullptr, "exportProjectTreeBackgroundColor", nullptr, "TreeBackgroundColor", I},
                    {nullptr, "exportProjectTreeShowBackgroundColor", nullptr, "IsTreeShowBackgrondColor", B},
                    {nullptr, "exportProjectTreeBackgroundTheme", nullptr, "TreeBackgroundTheme", I},
                    {nullptr, "exportProjectTreeGradient", nullptr, "IsTreeGradient", B}});
}

bool IsOldVersion() {
  return QStringLiteral(TAVLO_VERSION_TEXT).compare(QStringLiteral("3.4.0.1"), Qt::CaseInsensitive) < 0;
}

QString GetAutoFitResourcePath() {
  return IsOldVersion() ? GetResourcePath() : GetResourcePathUpGrade();
}

}  // namespace tavlo
