#pragma once
// The 20 port configuration profiles (section "PortConfig") as the window "3 - Port Config"
// holds them: 19 texts per profile, what the window's controls show of them, what the
// controls give back, the key filters of its boxes, and the save.
//
// A field the user did not touch keeps the text the file held, so a code or group reference
// the controls cannot show is never rewritten by a visit to its profile; only empty fields
// take what the controls show (and a ring transfer time-out of "0" becomes "8").

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

namespace tables {

using ProfileTexts = std::array<QString, 19>;  // field n at index n - 1, "" for empty

// What the controls of one profile show.
struct ProfileView {
  QString classDay = QStringLiteral(" ");   // cmbClass_d: " " or "COR Group n"
  QString classNight = QStringLiteral(" "); // cmbClass_n
  QString transfer;                         // cmbTransfer: "ON", "OFF"
  QString cid;                              // cmbCID: "OFF", "SDMF", "MDMF"
  QString connect;                          // cmbConnect: "No", "Yes", "10 PPS", "20 PPS"
  QString music;                            // cmbMusic
  QString setCO, setTOIn, hangOn;           // txtSetCO, txtSetTOIn, txtTOhangon
  QString oe;                               // cmbOE: "None", "1".."9"; "" no item
  QString hotOper;                          // txtHotOper
  bool hook = false, fax = false;           // fields 11 and 13 (no control)
  int reverse = 0;                          // optReverse index: No, Use, Destination, Incoming
  bool notPrint = false, warning = false;   // chkNotPrint, chkWarning
  bool linkTrunk = false;                   // chkLinkTrunk
  int trunk = 0;                            // cmbTrunkType number 1..30, 0 none chosen
  QString holdCOR = QStringLiteral(" ");    // cmbHoldCOR
  QString transTO;                          // cmbTransTO: "Default", "1".."16", "16 Rings Disc"; "" no item
  bool marksChanged = false;                // showing it sets DataChanged (ring transfer "0")

  bool operator==(const ProfileView&) const = default;
};

// What a key typed into one of the window's filtered boxes does.
struct KeyOutcome {
  bool accepted = false;  // false: the key is dropped and nothing else happens
  bool passes = false;    // the key reaches the box
  QString text;           // the box's text afterwards, before the key itself is applied
};

class PortConfigData {
 public:
  // Reads the 20 profiles and the groups that may be chosen (groups 1 to 15 with classes).
  void load(const QString& path);

  ProfileTexts& profile(int j) { return profiles_[j - 1]; }
  const ProfileTexts& profile(int j) const { return profiles_[j - 1]; }

  // The items of the three group lists: " ", then "COR Group n" for each group with classes.
  const QStringList& groupItems() const { return groupItems_; }

  ProfileView show(int j) const;
  // Takes the controls back into profile j; `touched` holds the fields (1..19) the user
  // changed since the profile was shown.
  void store(int j, const ProfileView& view, const QSet<int>& touched);

  // Writes the 20 profiles; a profile equal to an empty record is deleted instead. Returns
  // false when a write failed.
  bool save(const QString& path) const;

  // The record written for a profile.
  static QString record(const ProfileTexts& texts);
  static bool isEmptyRecord(const QString& record);

  // Key filters. `key` is the character code (13 Enter, 27 Esc, 8 Backspace).
  // CO Timeout, CO Timeout Incoming, Hang On Timeout: digits for 0 to 255.
  static KeyOutcome timeoutKey(const QString& text, bool hasSelection, int key);
  // Hotline Oper: up to 12 digits.
  static KeyOutcome hotlineKey(const QString& text, bool hasSelection, int key);
  // What a time-out or hotline box's text is stored as: digits only, a time-out above 255 as
  // 255, a hotline cut at 12 digits.
  static QString timeoutText(const QString& text);
  static QString hotlineText(const QString& text);

 private:
  std::array<ProfileTexts, 20> profiles_;
  QStringList groupItems_;
};

}  // namespace tables
