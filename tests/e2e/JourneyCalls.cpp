// The job's call-handling windows: an incoming list, a DID row, a boss and secretary pair, an
// account code and a few cells of the tenant matrix. Each enter step fills the first row the
// window shows empty (the last row when every row is in use) and saves through the window's own
// button; each check finds its row again by what the window shows, since a Load may bring rows
// back in another order, and closes the window untouched.
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <functional>

#include "Journey.h"
#include "shell/Globals.h"
#include "shell/ShellOps.h"
#include "tables/features/frmAccount.h"
#include "tables/features/frmBoss.h"
#include "tables/features/frmTenan.h"
#include "tables/incoming/frmDIDRedirect.h"
#include "tables/incoming/frmIncomingLst.h"

namespace journey {
namespace {

// ---- what the job enters ----

// The incoming list: a name (the exchange does not keep it: a Load names list n "Incom<n>"),
// the first two extensions, then wait for completion, and a time-out.
const QString kListName = QStringLiteral("Reception");
const QString kListTimeOut = QStringLiteral("30");
const QString kWaitComp = QStringLiteral("Wait_Comp");

// The DID row: a range of four-digit DID numbers sent to the first extension.
const QString kDidStart = QStringLiteral("7300");
const QString kDidEnd = QStringLiteral("7349");
const QString kDidType = QStringLiteral("Number");

// The account: a code, its password, the port of the second extension, profile, tenant and time.
const QString kAccountCode = QStringLiteral("24680");
const QString kAccountPassword = QStringLiteral("1357");
const QString kAccountConfig = QStringLiteral("3");
const QString kAccountTenant = QStringLiteral("2");
const QString kAccountTime = QStringLiteral("120");

// Tenant cells the job sets or clears: plan (0 Day, 1 Night), row and column tenant, on.
struct TenantCell {
  int plan, row, column;
  bool on;
};
constexpr TenantCell kTenantCells[] = {
    {0, 1, 2, true},   {0, 2, 1, true},   {0, 5, 9, true},  {0, 1, 3, false},  // first page
    {0, 20, 30, true}, {0, 3, 18, true},                                       // scrolled
    {1, 3, 4, true},   {1, 18, 17, true}, {1, 3, 3, false},
};
constexpr int kTenantPage = 16;

// ---- looking rows up by what the window shows ----

// The grid rows (1..) for which `match` holds.
QList<int> rowsWhere(const grid::GridController& g, const std::function<bool(int)>& match) {
  QList<int> out;
  for (int r = 1; r < g.rows(); ++r)
    if (match(r)) out << r;
  return out;
}

bool blankCells(const grid::GridController& g, int row, int firstCol, int lastCol) {
  for (int c = firstCol; c <= lastCol; ++c)
    if (!g.text(row, c).trimmed().isEmpty()) return false;
  return true;
}

// The row an enter step fills: the first row with columns firstCol..lastCol blank; the last row
// when every row is in use (the full-size configuration); 0 when the grid has no rows.
int rowToFill(const grid::GridController& g, int firstCol, int lastCol) {
  const QList<int> blank = rowsWhere(g, [&](int r) { return blankCells(g, r, firstCol, lastCol); });
  return blank.isEmpty() ? g.rows() - 1 : blank.first();
}

// The cells of a row, columns 1..lastCol, for a failure message.
QString rowText(const grid::GridController& g, int row, int lastCol) {
  QStringList cells;
  for (int c = 1; c <= lastCol; ++c) cells << g.text(row, c);
  return cells.join(QLatin1Char('|'));
}

QString rowsText(const grid::GridController& g, const QList<int>& rows, int lastCol) {
  QStringList out;
  for (int r : rows) out << QString::number(r) + u':' + rowText(g, r, lastCol);
  return out.join(QStringLiteral("; "));
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of the message boxes shown since `from`.
QStringList boxesSince(const ScriptedDialogs& d, size_t from) {
  QStringList out;
  for (size_t i = from; i < d.boxes.size(); ++i) out << d.boxes[i].text;
  return out;
}

// ---- the tenant page ----

// Moves a scroll bar to its start or its end with a click on the trough beside its handle, as
// the user pages it (the page is 16 of 32 tenants, so one click goes all the way).
void pageTo(QScrollBar* bar, bool end) {
  if (bar->value() == (end ? bar->maximum() : bar->minimum())) return;
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  const QRect trough = bar->style()->subControlRect(
      QStyle::CC_ScrollBar, &opt, end ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage, bar);
  QTest::mouseClick(bar, Qt::LeftButton, {}, trough.center());
  QCoreApplication::processEvents();
}

// Shows the plan and the page that hold a cell; returns the cell's index on the page.
int showTenantCell(frmTenan* w, const TenantCell& c) {
  QTabBar* tabs = w->TabStrip1;
  if (tabs->currentIndex() != c.plan) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.plan).center());
    QCoreApplication::processEvents();
  }
  pageTo(w->VScroll1, c.row > kTenantPage);
  pageTo(w->HScroll1, c.column > kTenantPage);
  return (c.row - 1) % kTenantPage * kTenantPage + (c.column - 1) % kTenantPage;
}

QString tenantCellName(const TenantCell& c) {
  return QStringLiteral("%1 %2/%3")
      .arg(c.plan == 0 ? QStringLiteral("Day") : QStringLiteral("Night"))
      .arg(c.row)
      .arg(c.column);
}

}  // namespace

// ---- 11 - Incoming List ----

void Journey::enterIncomingList(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 2) << "the incoming list needs two extension numbers";
  const size_t boxes = dialogs.boxes.size();
  ASSERT_NE(openWindow<frmIncomingLst>(QStringLiteral("frmIncomingLst")), nullptr);
  const int r = rowToFill(grid(), 1, 5);
  ASSERT_GE(r, 1) << "the incoming list window shows no lists to fill";
  clickCell(r, 1);
  typeKeys(kListName);
  const QString destinations[] = {job.extensionNumbers[0], job.extensionNumbers[1], kWaitComp};
  for (int d = 0; d < 3; ++d) {
    clickCell(r, 2 + d);
    EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
    choose(QStringLiteral("cmbMask"), destinations[d]);
  }
  clickCell(r, 5);
  typeKeys(kListTimeOut);
  EXPECT_EQ(rowText(grid(), r, 5),
            QStringList({kListName, destinations[0], destinations[1], kWaitComp, kListTimeOut}).join(u'|'));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString()) << "the incoming list window stayed open";
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
}

void Journey::checkIncomingList(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 2);
  const size_t boxes = dialogs.boxes.size();
  const QByteArray before = bytesOf(ConfigFilePath);
  ASSERT_NE(openWindow<frmIncomingLst>(QStringLiteral("frmIncomingLst")), nullptr);
  const grid::GridController& g = grid();
  const QList<int> found = rowsWhere(g, [&](int r) {
    return g.text(r, 2) == job.extensionNumbers[0] && g.text(r, 3) == job.extensionNumbers[1] &&
           g.text(r, 4) == kWaitComp && g.text(r, 5) == kListTimeOut;
  });
  ASSERT_EQ(found.size(), 1) << "lists to " << job.extensionNumbers[0].toStdString() << ", "
                             << job.extensionNumbers[1].toStdString() << ": " << rowsText(g, found, 5).toStdString();
  // The name stays in the file; a list the exchange sent back is named after its number.
  const int r = found.first();
  const QString name = g.text(r, 1);
  EXPECT_TRUE(name == kListName || name == QStringLiteral("Incom%1").arg(r))
      << "list " << r << " is named " << name.toStdString();
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
  EXPECT_EQ(bytesOf(ConfigFilePath), before) << "the incoming list window changed the file without an edit";
}

// ---- 18 - DID Redirect ----

void Journey::enterDid(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 1) << "the DID row needs an extension number";
  const size_t boxes = dialogs.boxes.size();
  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  const int r = rowToFill(grid(), 1, 5);
  ASSERT_GE(r, 1) << "the DID window shows no rows to fill";
  // The first E1 span the list offers, when the file has any.
  clickCell(r, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  const QStringList spans = items(QStringLiteral("cmbMask"));
  if (!spans.isEmpty()) chooseAt(QStringLiteral("cmbMask"), 0);
  clickCell(r, 2);
  typeKeys(kDidStart);
  clickCell(r, 3);
  typeKeys(kDidEnd);
  clickCell(r, 4);
  choose(QStringLiteral("cmbMask2"), kDidType);
  clickCell(r, 5);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask3"));
  choose(QStringLiteral("cmbMask3"), job.extensionNumbers[0]);
  EXPECT_EQ(rowText(grid(), r, 5),
            QStringList({spans.value(0), kDidStart, kDidEnd, kDidType, job.extensionNumbers[0]}).join(u'|'));
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString()) << "the DID window stayed open";
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
}

void Journey::checkDid(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 1);
  const size_t boxes = dialogs.boxes.size();
  const QByteArray before = bytesOf(ConfigFilePath);
  ASSERT_NE(openWindow<frmDIDRedirect>(QStringLiteral("frmDIDRedirect")), nullptr);
  const grid::GridController& g = grid();
  const QList<int> found = rowsWhere(g, [&](int r) { return g.text(r, 2) == kDidStart && g.text(r, 3) == kDidEnd; });
  ASSERT_EQ(found.size(), 1) << "DID rows " << kDidStart.toStdString() << "-" << kDidEnd.toStdString() << ": "
                             << rowsText(g, found, 5).toStdString();
  const int r = found.first();
  EXPECT_EQ(g.text(r, 4), kDidType);
  EXPECT_EQ(g.text(r, 5), job.extensionNumbers[0]);
  // The span is the first one offered, as the enter step chose it.
  clickCell(r, 1);
  EXPECT_EQ(g.text(r, 1), items(QStringLiteral("cmbMask")).value(0));
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
  EXPECT_EQ(bytesOf(ConfigFilePath), before) << "the DID window changed the file without an edit";
}

// ---- 4 - Boss and Secretary ----

void Journey::enterBoss(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 2) << "the boss pair needs two extension numbers";
  const size_t boxes = dialogs.boxes.size();
  ASSERT_NE(openWindow<frmBoss>(QStringLiteral("frmBoss")), nullptr);
  const int r = rowToFill(grid(), 1, 2);
  ASSERT_GE(r, 1);
  // The boss is chosen by the number of its port, the secretary by number.
  clickCell(r, 1);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  choose(QStringLiteral("cmbMask"), job.extensionNumbers[0]);
  clickCell(r, 2);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask2"));
  choose(QStringLiteral("cmbMask2"), job.extensionNumbers[1]);
  EXPECT_EQ(rowText(grid(), r, 2), job.extensionNumbers[0] + u'|' + job.extensionNumbers[1]);
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString()) << "the boss window stayed open";
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
}

void Journey::checkBoss(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 2);
  const size_t boxes = dialogs.boxes.size();
  const QByteArray before = bytesOf(ConfigFilePath);
  ASSERT_NE(openWindow<frmBoss>(QStringLiteral("frmBoss")), nullptr);
  const grid::GridController& g = grid();
  const QList<int> found = rowsWhere(
      g, [&](int r) { return g.text(r, 1) == job.extensionNumbers[0] && g.text(r, 2) == job.extensionNumbers[1]; });
  EXPECT_EQ(found.size(), 1) << "pairs " << job.extensionNumbers[0].toStdString() << "/"
                             << job.extensionNumbers[1].toStdString() << ": " << rowsText(g, found, 2).toStdString();
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
  EXPECT_EQ(bytesOf(ConfigFilePath), before) << "the boss window changed the file without an edit";
}

// ---- 9 - Account ----

void Journey::enterAccount(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 2) << "the account needs two extension numbers";
  const size_t boxes = dialogs.boxes.size();
  ASSERT_NE(openWindow<frmAccount>(QStringLiteral("frmAccount")), nullptr);
  const int r = rowToFill(grid(), 1, 6);
  ASSERT_GE(r, 1);
  const struct {
    int col;
    const QString& text;
  } typed[] = {{1, kAccountCode}, {2, kAccountPassword}, {6, kAccountTime}};
  for (const auto& t : typed) {
    clickCell(r, t.col);
    typeKeys(t.text);
  }
  clickCell(r, 3);
  EXPECT_EQ(shownOverlay(), QStringLiteral("cmbMask"));
  choose(QStringLiteral("cmbMask"), job.extensionNumbers[1]);
  clickCell(r, 4);
  choose(QStringLiteral("cmbMask2"), kAccountConfig);
  clickCell(r, 5);
  choose(QStringLiteral("cmbMask2"), kAccountTenant);
  EXPECT_EQ(rowText(grid(), r, 6), QStringList({kAccountCode, kAccountPassword, job.extensionNumbers[1], kAccountConfig,
                                                kAccountTenant, kAccountTime})
                                       .join(u'|'));
  // The window has no Save button: Cancel asks whether to save.
  answerNext(platform::vbYes);
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString()) << "the account window stayed open";
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList{kSaveQuestion});
}

void Journey::checkAccount(const Job& job) {
  ASSERT_GE(job.extensionNumbers.size(), 2);
  const size_t boxes = dialogs.boxes.size();
  const QByteArray before = bytesOf(ConfigFilePath);
  ASSERT_NE(openWindow<frmAccount>(QStringLiteral("frmAccount")), nullptr);
  const grid::GridController& g = grid();
  const QList<int> found = rowsWhere(g, [&](int r) { return g.text(r, 1) == kAccountCode; });
  ASSERT_EQ(found.size(), 1) << "accounts " << kAccountCode.toStdString() << ": "
                             << rowsText(g, found, 6).toStdString();
  const int r = found.first();
  EXPECT_EQ(rowText(g, r, 6), QStringList({kAccountCode, kAccountPassword, job.extensionNumbers[1], kAccountConfig,
                                           kAccountTenant, kAccountTime})
                                  .join(u'|'));
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
  EXPECT_EQ(bytesOf(ConfigFilePath), before) << "the account window changed the file without an edit";
}

// ---- 12 - Tenan ----

void Journey::enterTenant(const Job&) {
  const size_t boxes = dialogs.boxes.size();
  auto* w = openWindow<frmTenan>(QStringLiteral("frmTenan"));
  ASSERT_NE(w, nullptr);
  // The tenant record of 1.00 to 1.02 holds the first 16 tenants only.
  const bool beyond16 = carries(103, "tenants 17 to 32");
  for (const TenantCell& c : kTenantCells) {
    if (!beyond16 && std::max(c.row, c.column) > kTenantPage) continue;
    SCOPED_TRACE(tenantCellName(c).toStdString());
    const int i = showTenantCell(w, c);
    QPushButton* b = w->Image1[static_cast<size_t>(i)];
    // A click turns the cell over: click only the cells not yet as the job wants them.
    if ((b->property("Tag").toString() == QLatin1String("1")) != c.on) QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(b->property("Tag").toString(), c.on ? QStringLiteral("1") : QStringLiteral("0"));
  }
  clickButton(QStringLiteral("cmdOK"));
  EXPECT_EQ(CurrentForm, QString()) << "the tenant window stayed open";
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
}

void Journey::checkTenant(const Job&) {
  const size_t boxes = dialogs.boxes.size();
  const QByteArray before = bytesOf(ConfigFilePath);
  auto* w = openWindow<frmTenan>(QStringLiteral("frmTenan"));
  ASSERT_NE(w, nullptr);
  // The tenant record of 1.00 to 1.02 holds the first 16 tenants only.
  const bool beyond16 = carries(103, "tenants 17 to 32");
  for (const TenantCell& c : kTenantCells) {
    if (!beyond16 && std::max(c.row, c.column) > kTenantPage) continue;
    SCOPED_TRACE(tenantCellName(c).toStdString());
    const int i = showTenantCell(w, c);
    EXPECT_EQ(w->cmdCol[static_cast<size_t>(i / kTenantPage)]->text(), QString::number(c.row));
    EXPECT_EQ(w->cmdRow[static_cast<size_t>(i % kTenantPage)]->text(), QString::number(c.column));
    QPushButton* b = w->Image1[static_cast<size_t>(i)];
    EXPECT_EQ(b->property("Tag").toString(), c.on ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(b->text(), c.on ? QStringLiteral("X") : QString());
  }
  clickButton(QStringLiteral("cmdCancel"));
  EXPECT_EQ(CurrentForm, QString());
  EXPECT_EQ(boxesSince(dialogs, boxes), QStringList());
  EXPECT_EQ(bytesOf(ConfigFilePath), before) << "the tenant window changed the file without an edit";
}

}  // namespace journey
