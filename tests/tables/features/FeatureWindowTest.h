#pragma once
// What the extension feature window tests share: the full-size configuration opened through
// File/Open, a small file of ports and numbers, and the save through Cancel's question.

#include "../common/FileView.h"
#include "FullFixture.h"
#include "WindowFixture.h"
#include "shell/Globals.h"

namespace tables::test {

class FeatureWindowTest : public WindowTest {
 protected:
  fixture::FullFixture full;
  QString fixturePath;  // the copy the window works on


  void openFixture(quint32 seed = 5) {
    full = fixture::WriteFullFixture(dir.filePath(QStringLiteral("full.tov")), seed);
    ASSERT_TRUE(full.written);
    fixturePath = useFixture(full.path);
  }
  // Ports 001-004 with numbers 201, 202, 201 (shared) and none; Assign 001 "201", 002 "202",
  // 003 emptied ("F"), 004 "203" (a hunt number); Name 001 "Somchai".
  static QStringList smallPorts() {
    return {"[Port_Def]", "Max=4", "Now=4",
            "001=1|1|1|F|F|F|F|F|0|F|F|F|F|F|F|001|F|F|F|F|F|F|F",
            "002=1|2|1|F|F|F|F|F|0|F|F|F|F|F|F|002|F|F|F|F|F|F|F",
            "003=1|3|1|F|F|F|F|F|0|F|F|F|F|F|F|001|F|F|F|F|F|F|F",
            "004=1|4|1|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F",
            "[Assign]", "Max=4", "Now=4", "001=201|0|001|F|001", "002=202|0|002|F|F", "003=F|F|F|F|F",
            "004=203|1|F|F|F", "[Name]", "Now=1", "001=Somchai"};
  }
  void saveThroughCancel() {
    answerNext(platform::vbYes);
    clickButton(QStringLiteral("cmdCancel"));
    EXPECT_EQ(CurrentForm, QString());
  }
  // Every section but `section` is as it was.
  static void expectOnlySectionChanged(const fixture::Sections& before, const fixture::Sections& after,
                                       const QString& section) {
    for (auto it = before.begin(); it != before.end(); ++it)
      if (it.key().compare(section, Qt::CaseInsensitive) != 0) EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  }
};

}  // namespace tables::test
