#pragma once
// The program's dialogs without a user, for the benches: every Yes/No question is answered Yes
// (the save question, the get-all's "replace current file?"), other boxes OK, file dialogs and
// the folder picker cancelled. A bench says what its modal windows do.
#include <QString>

#include "platform/Dialogs.h"

namespace bench {

class QuietDialogs : public platform::Dialogs {
 public:
  int MsgBox(const QString&, int style, const QString&) override {
    return (style & 0x7) == platform::vbYesNo ? platform::vbYes : platform::vbOK;
  }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString browseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

}  // namespace bench
