#pragma once
// The plain number lists of the list windows, kept one row a key: the link trunk numbers
// (section "LinkTrunk", 30 rows of up to 16 digits), the key dial phone numbers ("DialPhone",
// 24 rows of up to 8 digits) and the voice-mail call-back rules ("VMCallBack", 10 rows of check
// digits and insert digits, up to 4 each). Rows keep their keys: nothing is moved on save.

#include <QString>
#include <QStringList>
#include <QVector>

namespace tables {

struct NumberListKind {
  const char* formName;
  const char* section;
  const char* caption;
  int rows;
  int digits;  // most digits in a number
};

inline constexpr NumberListKind kLinkTrunkList{"frmLinkTrunk", "LinkTrunk", "Link Trunk Number", 30, 16};
inline constexpr NumberListKind kDialPhoneList{"frmDialPhone", "DialPhone", "Key Dial Phone Number", 24, 8};

// Row n of the list (from 1) is value n - 1: "" for an empty row ("F" and a missing key read
// as empty).
QStringList LoadNumberList(const QString& path, const NumberListKind& kind);
// Writes every row under its key, an empty row as an empty value.
void SaveNumberList(const QString& path, const NumberListKind& kind, const QStringList& rows);

struct CallBackRule {
  QString check;
  QString insert;
};

inline constexpr int kCallBackRules = 10;
inline constexpr int kCallBackDigits = 4;

QVector<CallBackRule> LoadCallBackRules(const QString& path);
// Writes all ten rules, an empty field as "F" ("F|F" for an empty rule).
void SaveCallBackRules(const QString& path, const QVector<CallBackRule>& rules);

}  // namespace tables
