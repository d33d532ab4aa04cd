// The job's port, number, group and route steps: Port Define, Setup Number, Hunt Group, Group
// Out, Route List and Route Map, each entered through its window and checked by what the window
// shows.
#include "Journey.h"

#include "shell/Globals.h"
#include "tables/features/frmGrpHunt.h"
#include "tables/numbers/frmExtension.h"
#include "tables/numbers/frmPortSys_Def.h"
#include "tables/routing/frmGroupOut.h"
#include "tables/routing/frmRoute.h"
#include "tables/routing/frmRouteMap.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace journey {

namespace {

// A row of a list view as the window shows it: the texts of its first `columns` columns,
// joined by " | ".
QStringList shownRows(QTreeWidget* view, int columns) {
  QStringList out;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    QStringList texts;
    for (int c = 0; c < columns; ++c) texts << view->topLevelItem(i)->text(c);
    out << texts.join(QStringLiteral(" | "));
  }
  return out;
}

// Clicks item `index` of a list box, as the user picks a group or a list.
void pickItem(QListWidget* list, int index) {
  QListWidgetItem* item = list->item(index);
  ASSERT_NE(item, nullptr) << index;
  // The item is scrolled into view first; otherwise its rectangle could lie outside the viewport
  // and the click would land on nothing.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Selects the rows of a list view whose text in column `col` (or columns 0 and 1 joined by "/"
// when `col` is -1) is one of `wanted`, as Ctrl+clicks would; returns how many were selected.
int selectRows(QTreeWidget* view, const QStringList& wanted, int col) {
  // Clearing first keeps rows picked by an earlier call out of this selection, so each Add in the
  // hunt loop moves only the one wanted number.
  view->clearSelection();
  int n = 0;
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = view->topLevelItem(i);
    // With `col` -1, a row showing card "3" and channel "1" is matched as "3/1", the same form as
    // the job's trunk labels.
    const QString text = col < 0 ? item->text(0) + u'/' + item->text(1) : item->text(col);
    if (wanted.contains(text)) {
      // The row is selected directly rather than clicked. The returned count lets callers assert
      // that each wanted text matched exactly one row; a text shown on two rows counts twice.
      item->setSelected(true);
      ++n;
    }
  }
  return n;
}

// For "3/4", the card is "3" and the channel is "4". A label without '/' yields the whole label as
// card and an empty channel.
QString cardOf(const QString& label) { return label.section(QLatin1Char('/'), 0, 0); }
QString channelOf(const QString& label) { return label.section(QLatin1Char('/'), 1, 1); }

}  // namespace

// ---- Port Define ----

void Journey::enterPorts(Job& job) {
  // Three cards of eight ports each. checkPorts expects channels "1".."8" on each card, and
  // moveCard expects one moved row per port.
  job.cards = {{QStringLiteral("1"), QStringLiteral("SLIC 08"), QStringLiteral("SLIC 08"), 8},
               {QStringLiteral("2"), QStringLiteral("8 DIGITAL"), QStringLiteral("8 DIGITAL"), 8},
               {QStringLiteral("3"), QStringLiteral("TRUNK 08"), QStringLiteral("TRUNK 08"), 8}};
  auto* w = openWindow<frmPortSys_Def>(QStringLiteral("frmPortDef"));
  ASSERT_NE(w, nullptr);
  for (const Card& c : job.cards) {
    SCOPED_TRACE(c.cardType.toStdString());
    choose(QStringLiteral("cmbCard"), c.card);
    choose(QStringLiteral("cmbType"), c.cardType);
    // The number of message boxes is noted before Insert, so the assertion after it fails on any
    // box the insert raised and prints that box's texts.
    const std::size_t boxes = dialogs.boxes.size();
    clickButton(QStringLiteral("cmbInsert"));
    ASSERT_EQ(dialogs.boxes.size(), boxes) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
  }
  // The first SLIC port goes to tenant 2 and pickup group 5.
  int first = 0;
  // The search starts at grid row 1 and stops at the first row showing card 1, channel 1. If no
  // row matches, `first` stays 0 and the next assertion ends the step.
  for (int r = 1; r < grid().rows() && !first; ++r)
    if (cell(r, tables::kPortCard) == QLatin1String("1") && cell(r, tables::kPortChannel) == QLatin1String("1")) first = r;
  ASSERT_GT(first, 0);
  // Each value is entered by clicking its cell and typing, then read back from the grid to prove
  // the edit took.
  clickCell(first, tables::kPortTenant);
  typeKeys(QStringLiteral("2"));
  clickCell(first, tables::kPortPickup);
  typeKeys(QStringLiteral("5"));
  EXPECT_EQ(cell(first, tables::kPortTenant), QStringLiteral("2"));
  EXPECT_EQ(cell(first, tables::kPortPickup), QStringLiteral("5"));
  if (takesPictures()) screenshot(QStringLiteral("journey-frmPortSys_Def"));
  saveThroughCancel();

  // Extensions are channels 1 and 2 of cards 1 and 2; trunks are channels 1 to 4 of card 3. The
  // port keys are rebuilt from these labels, and an empty key in either list fails the checks
  // below.
  job.extensionLabels = {QStringLiteral("1/1"), QStringLiteral("1/2"), QStringLiteral("2/1"), QStringLiteral("2/2")};
  job.trunkLabels = {QStringLiteral("3/1"), QStringLiteral("3/2"), QStringLiteral("3/3"), QStringLiteral("3/4")};
  job.extensionPorts.clear();
  job.trunkPorts.clear();
  for (const QString& l : job.extensionLabels) job.extensionPorts << portKeyOf(l);
  for (const QString& l : job.trunkLabels) job.trunkPorts << portKeyOf(l);
  EXPECT_FALSE(job.extensionPorts.contains(QString())) << job.extensionPorts.join(',').toStdString();
  EXPECT_FALSE(job.trunkPorts.contains(QString())) << job.trunkPorts.join(',').toStdString();
}

void Journey::checkPorts(const Job& job) {
  ASSERT_NE(openWindow<frmPortSys_Def>(QStringLiteral("frmPortDef")), nullptr);
  for (const Card& c : job.cards) {
    SCOPED_TRACE("card " + c.card.toStdString());
    QStringList channels;
    // Channels are gathered in grid order, so the comparison below also fails on missing, extra,
    // duplicated or out-of-order channels.
    for (int r = 1; r < grid().rows(); ++r) {
      if (cell(r, tables::kPortCard) != c.card) continue;
      channels << cell(r, tables::kPortChannel);
      EXPECT_EQ(cell(r, tables::kPortType), c.portType) << "row " << r;
    }
    QStringList expected;
    // For a card with 8 ports, the expected list is "1" through "8".
    for (int n = 1; n <= c.ports; ++n) expected << QString::number(n);
    EXPECT_EQ(channels, expected);
  }
  // Each numbered port shows its number; the first SLIC port its tenant and pickup group.
  for (int i = 0; i < job.extensionLabels.size(); ++i) {
    const QString& label = job.extensionLabels[i];
    for (int r = 1; r < grid().rows(); ++r) {
      if (cell(r, tables::kPortCard) != cardOf(label) || cell(r, tables::kPortChannel) != channelOf(label)) continue;
      // value(i) yields an empty string when the job has fewer numbers than labels, so the
      // comparison fails rather than reading past the end.
      EXPECT_EQ(cell(r, tables::kPortNumber), job.extensionNumbers.value(i)) << label.toStdString();
      // Index 0 is the port enterPorts gave tenant 2 and pickup 5. That is label "1/1" before
      // moveCard and "5/1" after moving card 1 to 5.
      if (i == 0) {
        EXPECT_EQ(cell(r, tables::kPortTenant), QStringLiteral("2"));
        EXPECT_EQ(cell(r, tables::kPortPickup), QStringLiteral("5"));
      }
    }
  }
  closeUnchanged();
}

void Journey::moveCard(Job& job, const QString& from, const QString& to) {
  ASSERT_NE(openWindow<frmPortSys_Def>(QStringLiteral("frmPortDef")), nullptr);
  int moved = 0;
  // Every row on card `from` has its card cell retyped. With `from` "1", the eight SLIC rows are
  // moved, and the loop below expects `moved` to equal that card's 8 ports.
  for (int r = 1; r < grid().rows(); ++r) {
    if (cell(r, tables::kPortCard) != from) continue;
    clickCell(r, tables::kPortCard);
    typeKeys(to);
    ASSERT_EQ(cell(r, tables::kPortCard), to) << "row " << r;
    ++moved;
  }
  for (const Card& c : job.cards) {
    if (c.card == from) {
      EXPECT_EQ(moved, c.ports);
    }
  }
  saveThroughCancel();

  // The job is updated only after the save, so later checks look for the moved labels. For
  // example, with `from` "1" and `to` "5", "1/2" becomes "5/2", and card 1 itself becomes card 5.
  for (Card& c : job.cards)
    if (c.card == from) c.card = to;
  for (QStringList* labels : {&job.extensionLabels, &job.trunkLabels})
    for (QString& l : *labels)
      if (cardOf(l) == from) l = to + u'/' + channelOf(l);
  job.extensionPorts.clear();
  job.trunkPorts.clear();
  for (const QString& l : job.extensionLabels) job.extensionPorts << portKeyOf(l);
  for (const QString& l : job.trunkLabels) job.trunkPorts << portKeyOf(l);
}

// ---- Setup Number ----

void Journey::enterNumbers(Job& job) {
  // This step needs the extension labels from enterPorts, since each number's value column is the
  // label at the same index.
  job.extensionNumbers = {QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("204")};
  job.names = {QStringLiteral("Somchai"), QStringLiteral("Malee"), QStringLiteral("Front Desk"), QStringLiteral("Store 2")};
  job.huntNumber = QStringLiteral("300");
  job.huntName = QStringLiteral("Sales");
  ASSERT_NE(openWindow<frmExtension>(QStringLiteral("frmExtension")), nullptr);
  // Five rows are filled, rows 1 to 5 (four extensions and the hunt number), so the grid must have
  // more than five rows.
  ASSERT_GT(grid().rows(), job.extensionNumbers.size() + 1) << "Setup Number offers no rows";
  // The type and value cells each open a drop-down, cmbMask and cmbMask2, which choose picks from.
  // The number and name cells take typed keys. Every cell is then read back.
  auto fill = [&](int r, const QString& number, const QString& type, const QString& value, const QString& name) {
    SCOPED_TRACE(number.toStdString());
    clickCell(r, tables::kNumNumber);
    typeKeys(number);
    clickCell(r, tables::kNumType);
    choose(QStringLiteral("cmbMask"), type);
    clickCell(r, tables::kNumValue);
    choose(QStringLiteral("cmbMask2"), value);
    clickCell(r, tables::kNumName);
    typeKeys(name);
    EXPECT_EQ(cell(r, tables::kNumNumber), number);
    EXPECT_EQ(cell(r, tables::kNumType), type);
    EXPECT_EQ(cell(r, tables::kNumValue), value);
    EXPECT_EQ(cell(r, tables::kNumName), name);
  };
  for (int i = 0; i < job.extensionNumbers.size(); ++i)
    fill(i + 1, job.extensionNumbers[i], QStringLiteral("Port"), job.extensionLabels[i], job.names[i]);
  // The hunt number goes in the row after the last extension, row 5 here, as a circular hunt with
  // value "1".
  fill(static_cast<int>(job.extensionNumbers.size()) + 1, job.huntNumber, QStringLiteral("Hunt Circular"),
       QStringLiteral("1"), job.huntName);
  if (takesPictures()) screenshot(QStringLiteral("journey-frmExtension"));
  saveThroughCancel();
  // The hunt members are the first two numbers, "201" and "202"; enterHuntGroup adds them in this
  // order.
  job.huntMembers = job.extensionNumbers.mid(0, 2);
}

void Journey::checkNumbers(const Job& job) {
  ASSERT_NE(openWindow<frmExtension>(QStringLiteral("frmExtension")), nullptr);
  auto expectRow = [&](const QString& number, const QString& type, const QString& value, const QString& name) {
    SCOPED_TRACE(number.toStdString());
    // Matching rows are counted, so a number shown twice fails as surely as a number that is
    // missing.
    int found = 0;
    for (int r = 1; r < grid().rows(); ++r) {
      if (cell(r, tables::kNumNumber) != number) continue;
      ++found;
      EXPECT_EQ(cell(r, tables::kNumType), type);
      EXPECT_EQ(cell(r, tables::kNumValue), value);
      EXPECT_EQ(cell(r, tables::kNumName), name);
    }
    EXPECT_EQ(found, 1);
  };
  for (int i = 0; i < job.extensionNumbers.size(); ++i)
    expectRow(job.extensionNumbers[i], QStringLiteral("Port"), job.extensionLabels.value(i), job.names.value(i));
  expectRow(job.huntNumber, QStringLiteral("Hunt Circular"), QStringLiteral("1"), job.huntName);
  closeUnchanged();
}

// ---- Hunt Group ----

void Journey::enterHuntGroup(const Job& job) {
  auto* w = openWindow<frmGrpHunt>(QStringLiteral("frmGroupOfHunt"));
  ASSERT_NE(w, nullptr);
  pickItem(w->lsGroup, 0);
  for (const QString& number : job.huntMembers) {  // one by one: the members' order is the hunt's
    // A failed match lists the first three columns of every offered row in the failure message.
    ASSERT_EQ(selectRows(w->ListView1, {number}, 0), 1) << shownRows(w->ListView1, 3).join(", ").toStdString();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
  }
  // The member list must show exactly the two numbers, in the order they were added.
  EXPECT_EQ(shownRows(w->lvMember, 1), job.huntMembers);
  if (takesPictures()) screenshot(QStringLiteral("journey-frmGrpHunt"));
  clickButton(QStringLiteral("cmdOK"));
  // An empty CurrentForm after OK shows that the window closed instead of staying open over a
  // message.
  EXPECT_EQ(CurrentForm, QString());
}

void Journey::checkHuntGroup(const Job& job) {
  auto* w = openWindow<frmGrpHunt>(QStringLiteral("frmGroupOfHunt"));
  ASSERT_NE(w, nullptr);
  pickItem(w->lsGroup, 0);
  QStringList expected;
  for (const QString& number : job.huntMembers) {
    // The name comes from the member's index among the extension numbers. For example, "201" at
    // index 0 expects "201 | Somchai". A number not found gives index -1, and value(-1) is empty.
    const int i = static_cast<int>(job.extensionNumbers.indexOf(number));
    expected << number + QStringLiteral(" | ") + job.names.value(i);
  }
  EXPECT_EQ(shownRows(w->lvMember, 2), expected);
  // The second group must show no members, which proves the entries went only to the first group.
  pickItem(w->lsGroup, 1);
  EXPECT_EQ(w->lvMember->topLevelItemCount(), 0);
  closeUnchanged();
}

// ---- Group Out ----

void Journey::enterOutgoingGroup(const Job& job) {
  auto* w = openWindow<frmGroupOut>(QStringLiteral("frmGroupOut"));
  ASSERT_NE(w, nullptr);
  pickItem(w->lsGroup, 0);
  // All four trunks are selected together and moved with a single Add. Their count must match the
  // job's four labels.
  ASSERT_EQ(selectRows(w->ListView1, job.trunkLabels, -1), job.trunkLabels.size())
      << shownRows(w->ListView1, 2).join(", ").toStdString();
  QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
  QStringList shown = shownRows(w->lvMember, 2);
  // "3 | 1" becomes "3/1", so the rows compare directly with the job's trunk labels.
  shown.replaceInStrings(QStringLiteral(" | "), QStringLiteral("/"));
  EXPECT_EQ(shown, job.trunkLabels);
  if (takesPictures()) screenshot(QStringLiteral("journey-frmGroupOut"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString());
}

void Journey::checkOutgoingGroup(const Job& job) {
  auto* w = openWindow<frmGroupOut>(QStringLiteral("frmGroupOut"));
  ASSERT_NE(w, nullptr);
  pickItem(w->lsGroup, 0);
  QStringList shown = shownRows(w->lvMember, 2);
  shown.replaceInStrings(QStringLiteral(" | "), QStringLiteral("/"));
  EXPECT_EQ(shown, job.trunkLabels);
  pickItem(w->lsGroup, 1);
  EXPECT_EQ(w->lvMember->topLevelItemCount(), 0);
  closeUnchanged();
}

// ---- Route List: list 1 seeks outgoing group 1 from the start, on weekdays' office hours ----

namespace {
// These are columns 1 to 9 of the route list's first row. Columns 4, 5 and 9 are left blank, and
// the steps below check that they stay empty.
const QStringList kRouteEntry{QStringLiteral("Group Out 1"), QStringLiteral("Start"), QStringLiteral("MON"),
                              QString(), QString(), QStringLiteral("0800"), QStringLiteral("1700"),
                              QStringLiteral("9"), QString()};
}  // namespace

void Journey::enterRouteList(const Job&) {
  auto* w = openWindow<frmRoute>(QStringLiteral("frmRoute"));
  ASSERT_NE(w, nullptr);
  pickItem(w->lsRoute, 0);
  clickCell(1, 1);
  choose(QStringLiteral("cmbMask"), kRouteEntry[0]);
  clickCell(1, 2);
  // Columns 2 and 3 both use the cmbMask2 drop-down; only the chosen text differs.
  choose(QStringLiteral("cmbMask2"), kRouteEntry[1]);
  clickCell(1, 3);
  choose(QStringLiteral("cmbMask2"), kRouteEntry[2]);
  clickCell(1, 6);
  typeKeys(kRouteEntry[5]);
  clickCell(1, 7);
  typeKeys(kRouteEntry[6]);
  clickCell(1, 8);
  typeKeys(kRouteEntry[7]);
  // The check covers all nine columns, including the three left blank, so a value appearing where
  // none was entered also fails.
  for (int c = 1; c <= kRouteEntry.size(); ++c) EXPECT_EQ(cell(1, c), kRouteEntry[c - 1]) << "column " << c;
  if (takesPictures()) screenshot(QStringLiteral("journey-frmRoute"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

void Journey::checkRouteList(const Job&) {
  auto* w = openWindow<frmRoute>(QStringLiteral("frmRoute"));
  ASSERT_NE(w, nullptr);
  pickItem(w->lsRoute, 0);
  for (int c = 1; c <= kRouteEntry.size(); ++c) EXPECT_EQ(cell(1, c), kRouteEntry[c - 1]) << "column " << c;
  // Row 2 must stay empty, which shows the entry did not spill into a second row.
  for (int c = 1; c <= kRouteEntry.size(); ++c) EXPECT_EQ(cell(2, c), QString()) << "column " << c;
  pickItem(w->lsRoute, 1);
  // Route list 2 (item 1) must have no entry in its first row.
  EXPECT_EQ(cell(1, 1), QString());
  closeUnchanged();
}

// ---- Route Map Digit: dialled 9 sends the number as DID Ext through route list 1 ----

namespace {
// The five columns of the route map's first row: the digit, the type, the route list, and the
// values typed into columns 4 and 5.
const QStringList kRouteMapRow{QStringLiteral("9"), QStringLiteral("DID Ext"), QStringLiteral("List 1"),
                               QStringLiteral("1"), QStringLiteral("30")};
}  // namespace

void Journey::enterRouteMap(const Job&) {
  ASSERT_NE(openWindow<frmRouteMap>(QStringLiteral("frmRouteMap")), nullptr);
  clickCell(1, 1);
  typeKeys(kRouteMapRow[0]);
  clickCell(1, 2);
  choose(QStringLiteral("cmbMask"), kRouteMapRow[1]);
  clickCell(1, 3);
  choose(QStringLiteral("cmbMask2"), kRouteMapRow[2]);
  clickCell(1, 4);
  typeKeys(kRouteMapRow[3]);
  clickCell(1, 5);
  typeKeys(kRouteMapRow[4]);
  for (int c = 1; c <= kRouteMapRow.size(); ++c) EXPECT_EQ(cell(1, c), kRouteMapRow[c - 1]) << "column " << c;
  if (takesPictures()) screenshot(QStringLiteral("journey-frmRouteMap"));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

void Journey::checkRouteMap(const Job&) {
  ASSERT_NE(openWindow<frmRouteMap>(QStringLiteral("frmRouteMap")), nullptr);
  int found = 0;
  for (int r = 1; r < grid().rows(); ++r) {
    // Rows with no digit are skipped, so `found` counts only filled rows, and exactly one must
    // appear.
    if (cell(r, 1).isEmpty()) continue;
    ++found;
    // The release flag (column 4) comes back from 1.01 on, the time limit (column 5) from 1.07.
    const int columns = !carries(101, "the route map's release flag")  ? 3
                        : !carries(107, "the route map's time limit") ? 4
                                                                       : 5;
    for (int c = 1; c <= columns; ++c) EXPECT_EQ(cell(r, c), kRouteMapRow[c - 1]) << "column " << c;
  }
  EXPECT_EQ(found, 1);
  closeUnchanged();
}

}  // namespace journey
