#pragma once

// The file conventions every user-library file follows: indented XML written
// atomically, URL-encoded texts, the "createtime" text, and the one form an
// image reference of a component may take.

#include <QDateTime>
#include <QString>
#include <functional>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tavlo {

// "Now" of the libraries; tests install a fixed clock. An empty function
// restores the system's local time. Returns the previous clock.
using TUserLibClock = std::function<QDateTime()>;
// test seam: a fixed "now" for the written times
TUserLibClock SetUserLibClock(TUserLibClock AClock);
QDateTime UserLibNow();

// "yyyy-MM-dd hh:mm:ss" and one blank; no blank at exactly midnight.
QString FormatUserLibTime(const QDateTime& ATime);
// Reads what FormatUserLibTime writes (the blank optional); anything else gives UserLibNow().
QDateTime ParseUserLibTime(const QString& AText);

// False when the file is missing or not well-formed XML.
bool LoadUserLibXml(pugi::xml_document& ADoc, const QString& APath);
// Writes the document indented (UTF-8, declaration) through a temporary file
// that replaces APath only when complete; false on any failure.
bool SaveUserLibXml(const pugi::xml_document& ADoc, const QString& APath);

// True when AID may name a component's files ("<id>.xml", "thumbs/<id>.png"):
// letters, digits, "_" and "-" only, as every other library identifier.
bool IsSafeUserLibID(const QString& AID);
// The first component identifier of the library index element ALib that is
// not empty and not safe; empty when there is none.
QString UnsafeUserLibComponentID(const pugi::xml_node& ALib);

// The URL-encoded and decoded texts of names and descriptions.
QString EncodeLibText(const QString& AText);
QString DecodeLibText(const QString& AText);
QString GetEncodedAttr(const pugi::xml_node& ANode, const char* AName);
void SetEncodedAttr(pugi::xml_node ANode, const char* AName, const QString& AValue);

// The file an image reference of a component names: only "images" + "\" or
// "/" + one plain file name counts, resolved under ALibFolder. Anything else
// gives an empty path and is logged (once per reference text).
QString LibImageFile(const QString& ALibFolder, const QString& AURL);
// The reference a component file keeps for an image file name.
QString LibImageReference(const QString& AFileName);

// Appends to the account index ALibs a "lib" element of a new local library,
// its attributes in the order of the format.
pugi::xml_node AppendNewLibNode(pugi::xml_node ALibs, const QString& AID, const QString& AName,
                                const QString& ADescription, const QString& ALibID, const QString& AOwnerID,
                                const QString& AOwnerEmail, const QString& AOwnerName);
// Writes a library index without components; false when it cannot be written.
bool WriteNewLibIndex(const QString& AFolder, const QString& AID, const QString& AName, const QString& ADescription);
// Writes the built-in library thumbnail as "thumb.png" into AFolder.
bool WriteDefaultLibThumb(const QString& AFolder);

// Copies AFrom over ATo (replacing it) and makes the copy writable by its owner.
bool CopyLibFile(const QString& AFrom, const QString& ATo);

// Lets queued messages run between the items of a long batch (the veil repaints), never user input.
void LetPendingMessagesRun();

}  // namespace tavlo
