#pragma once

// One-time conversion of the older settings file "options.fsko" (a JSON file of
// another shape) into "options2.fsko". The older file is only read.

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace tavlo {

// Whether "options2.fsko" still has to be made from the older file: it is
// missing, or it holds no "version" text. A file that cannot be parsed is left
// alone (false).
bool IsNeedConvertOption();
// Makes or updates "options2.fsko" from "options.fsko"; never raises.
void ConvertOldOption();
// Copies every older value that has a counterpart from AOld into ANew.
void CopyOldOptions(nlohmann::ordered_json& ANew, const nlohmann::ordered_json& AOld);
void CopyOldExportOptions(nlohmann::ordered_json& ANew, const nlohmann::ordered_json& AOld);

// Whether the client version is older than "3.4.0.1".
bool IsOldVersion();
// The folder of the auto-fit sample resources.
QString GetAutoFitResourcePath();

}  // namespace tavlo
