/*
 * Edits key "Billing" and the country code "CCode" of "SystemConfig", together with a country list
 * read from the system file and that country's local codes and currency. Load_File loads the
 * country table, resets an out-of-range "CCode" to "001", fills both lists and then the boxes from
 * the Billing fields. The percentage fields pass through the hidden Text1 boxes 0, 1, 2 and 17 to
 * and from MaskEdNum in both directions. writeTables builds a BillingRecord from the boxes,
 * refuses values the exchange cannot carry, writes both keys and checks the record builds for
 * versions 100, 106 and 110. FormLoading stops loads from marking the window changed.
 */
#include "tables/system/frmBillingMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/ProfileFile.h"
#include "records/BillingRecords.h"
#include "records/RecordCodec.h"
#include "shell/ConfigFile.h"
#include "shell/FileNumbers.h"
#include "shell/Globals.h"
#include "shell/SystemFile.h"
#include "tables/common/WindowParts.h"
#include "tables/system/BoxKeys.h"
#include "tables/system/NumEditSlot.h"

using namespace tables;
using platform::MsgBox;

namespace {
EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

const QString kSection = QStringLiteral("SystemConfig");
const QString kNoData = QStringLiteral("No data");

const QColor kLongDistance(0xC0, 0xC0, 0xFF), kOversea(0xFF, 0xE0, 0xC0), kMobile(Qt::white), kOther(0xC0, 0xFF, 0xFF);

// Field of key "Billing" kept by Text1(i): fields 6 .. 22 for boxes 0 .. 16, field 24 for 17.
int fieldOfBox(int i) { return i == 17 ? 24 : i + 6; }
// Incoming Rate, Intercom Rate and Charge Expand are the boxes shown with the currency label, and
// BillingBoxKey filters them as money amounts.
bool isMoneyBox(int i) { return i == 6 || i == 7 || i == 9; }

// The name a field goes by in the window, for messages.
QString fieldName(int field) {
  // The array is indexed by field number from 1 to 25, with entry 0 blank, so callers must pass a
  // field in that range.
  static const char* names[] = {"",
                                "Local Code",
                                "Save Intercom",
                                "Save Incoming",
                                "Save Out Going",
                                "Bill Flat",
                                "Long Distance Charge (%)",
                                "Oversea Charge (%)",
                                "Mobile Charge (%)",
                                "Long Distance Charge",
                                "Oversea Charge",
                                "Mobile Charge",
                                "Incoming Rate",
                                "Intercom Rate",
                                "Time Expand",
                                "Charge Expand",
                                "Time Expand In",
                                "Charge Expand In",
                                "Local Time Record",
                                "Time Page",
                                "Time Mobile",
                                "Time Long Distance",
                                "Time Oversea",
                                "Print Mini Bar",
                                "Area Percent Charge",
                                "Expand All"};
  return QString::fromLatin1(names[field]);
}

// threeDigits(1) gives "001", the form in which country codes are written to "CCode".
QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
}  // namespace

frmBillingMode::frmBillingMode(QWidget* parent)
    : EditorForm(QStringLiteral("frmBillingMode"), QStringLiteral("Billing Mode"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmBillingMode"));
  Frame1 = named(new QGroupBox(QStringLiteral("Billing Mode"), body()), "Frame1");
  auto* outer = new QVBoxLayout(body());
  outer->addWidget(Frame1);
  auto* grid = new QGridLayout(Frame1);

  cmbCountry = named(new QComboBox(Frame1), "cmbCountry");
  cmbLocalCode = named(new QComboBox(Frame1), "cmbLocalCode");
  connect(cmbCountry, &QComboBox::activated, this, [this] { cmbCountry_Click(); });
  connect(cmbLocalCode, &QComboBox::activated, this, [this] { changed(); });
  const char* checks[6] = {"Save Intercom", "Save Incoming", "Save Out Going", "Bill Flat", "Print Mini Bar", "Expand All"};
  for (int i = 0; i < 6; ++i) {
    // Check1[4] is placed on the body and hidden, yet it is still loaded and saved as field 23.
    Check1[i] = named(new QCheckBox(QString::fromLatin1(checks[i]), i == 4 ? body() : Frame1), "Check1", i);
    connect(Check1[i], &QCheckBox::clicked, this, [this] { changed(); });
  }
  Check1[4]->setVisible(false);  // lies under the frame, which covers it

  for (int i = 0; i < 18; ++i) {
    Text1[i] = named(new QLineEdit(Frame1), "Text1", i);
    Text1[i]->setAlignment(Qt::AlignRight);
    Text1[i]->setMaximumWidth(80);
    connect(Text1[i], &QLineEdit::textChanged, this, [this] { changed(); });
    const bool money = isMoneyBox(i);
    hookFilter(Text1[i], [money](QString& text, bool selected, int key, bool& marks) {
      return BillingBoxKey(text, selected, key, money, marks);
    }, [] {}, false);
  }
  for (int i : {3, 4, 5}) Text1[i]->setMaxLength(4);
  // Boxes 0, 1, 2 and 17 only carry the percentage values between the record and MaskEdNum. Boxes
  // 10 and 11 stay hidden but still load and save fields 16 and 17.
  for (int i : {0, 1, 2, 10, 11, 17}) Text1[i]->setVisible(false);
  for (int i = 0; i < 7; ++i) lblUnit[i] = named(new QLabel(QStringLiteral("US"), Frame1), "lblUnit", i);
  lblUnit[6]->setVisible(false);

  const std::array<quint32, 4> numBack = {0x00FFC0C0u, 0x00FFFFFFu, 0x00C0E0FFu, 0x00C0E0FFu};
  for (int i = 0; i < 4; ++i) {
    MaskEdNum[i] = new NumEditSlot(Frame1, QStringLiteral("MaskEdNum_%1").arg(i), numBack[i]);
    MaskEdNum[i]->widget()->setFixedSize(65, 21);
    MaskEdNum[i]->onClick = [this] { changed(); };
    MaskEdNum[i]->onKey = [this] { changed(); };
  }
  lblNumEdit = named(new QLabel(body()), "lblNumEdit");
  lblNumEdit->setWordWrap(true);
  lblNumEdit->setStyleSheet(QStringLiteral("QLabel { color: #C00000; }"));
  // Only the first control's live state is checked. When it is not live, the label shows its
  // creation error and says the percentages are read-only.
  if (!MaskEdNum[0]->live())
    lblNumEdit->setText(MaskEdNum[0]->createError() +
                        QStringLiteral("\nThe percentage charges are shown but cannot be changed."));
  lblNumEdit->setVisible(!MaskEdNum[0]->live());
  outer->addWidget(lblNumEdit);
  auto colour = [](QLineEdit* box, const QColor& c) {
    box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(c.name()));
  };
  colour(Text1[3], kLongDistance);
  colour(Text1[15], kLongDistance);
  colour(Text1[4], kOversea);
  colour(Text1[16], kOversea);
  colour(Text1[14], kMobile);
  for (int i : {6, 7, 8, 9, 12, 13}) colour(Text1[i], kOther);

  // Left column. The tab order follows the layout: down the left column (left to right within
  // a row), then down the right one, then Cancel, and round again.
  // A numeric edit control takes the focus in its inner box, its focus proxy.
  auto focusTaker = [](QWidget* w) {
    while (w->focusProxy()) w = w->focusProxy();
    return w;
  };
  int row = 0;
  auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), Frame1); };
  grid->addWidget(label("Country :"), row, 0);
  grid->addWidget(cmbCountry, row++, 1, 1, 3);
  grid->addWidget(label("Local Code :"), row, 0);
  grid->addWidget(cmbLocalCode, row++, 1, 1, 3);
  tabRing_ << cmbCountry << cmbLocalCode;
  for (int i : {0, 1, 2, 3, 5}) {
    grid->addWidget(Check1[i], row++, 0, 1, 4);
    tabRing_ << Check1[i];
  }
  grid->addWidget(label("Area Percent Charge :"), row, 0);
  grid->addWidget(MaskEdNum[3]->widget(), row, 1);
  grid->addWidget(label("%"), row++, 2);
  tabRing_ << focusTaker(MaskEdNum[3]->widget());
  const struct {
    const char* text;
    int num, box, unit;
  } charges[] = {{"Long Distance Charge :", 0, 3, 0}, {"Mobile Charge :", 1, 5, 1}, {"Oversea Charge :", 2, 4, 2}};
  for (const auto& c : charges) {
    grid->addWidget(label(c.text), row, 0);
    grid->addWidget(MaskEdNum[c.num]->widget(), row, 1);
    grid->addWidget(label("%"), row, 2);
    grid->addWidget(Text1[c.box], row, 3);
    grid->addWidget(lblUnit[c.unit], row++, 4);
    tabRing_ << focusTaker(MaskEdNum[c.num]->widget()) << Text1[c.box];
  }
  const int leftRows = row;

  // Right column.
  row = 0;
  const struct {
    const char* text;
    int box;
    const char* unit;  // nullptr: the currency label
    int unitIndex;
  } right[] = {{"Incoming Rate :", 6, nullptr, 3},    {"Intercom Rate :", 7, nullptr, 4},
               {"Time Expand :", 8, "Minute", 0},     {"Charge Expand :", 9, nullptr, 5},
               {"Local Time Record:", 12, "Second", 0}, {"Time Page :", 13, "Second", 0},
               {"Time Mobile :", 14, "Second", 0},    {"Time Long Distance :", 15, "Second", 0},
               {"Time Oversea :", 16, "Second", 0}};
  for (const auto& r : right) {
    grid->addWidget(label(r.text), row, 6);
    grid->addWidget(Text1[r.box], row, 7);
    // A row without its own unit shows one of the lblUnit labels, which loadCountry fills with the
    // currency. unitIndex is not read for rows that name a unit.
    grid->addWidget(r.unit ? label(r.unit) : lblUnit[r.unitIndex], row++, 8);
    tabRing_ << Text1[r.box];
  }
  tabRing_ << cmdCancel;
  // Links the ring in order; going from Cancel back to Country is done by focusNextPrevChild.
  for (qsizetype i = 1; i < tabRing_.size(); ++i) setTabOrder(tabRing_[i - 1], tabRing_[i]);
  grid->setColumnMinimumWidth(5, 24);
  // The stretch goes on the row below the taller column, which keeps both columns packed at the
  // top.
  grid->setRowStretch(std::max(leftRows, row), 1);
  resize(720, 440);
}

// Tab and Shift+Tab go round the window's own controls. The window's focus chain also holds the
// numeric edit controls' outer widgets, which pass the focus to their inner box, and the hidden
// boxes; past Cancel it would run into them instead of coming back to Country.
bool frmBillingMode::focusNextPrevChild(bool next) {
  const qsizetype at = tabRing_.indexOf(QApplication::focusWidget());
  // Focus outside the ring, for example in a hidden box, falls back to the default chain.
  if (at < 0) return EditorForm::focusNextPrevChild(next);
  const qsizetype n = tabRing_.size();
  for (qsizetype step = 1; step < n; ++step) {
    // n - step walks backwards modulo n. From index 0 with Shift+Tab, step 1 gives n - 1, the
    // Cancel button.
    QWidget* w = tabRing_[(at + (next ? step : n - step)) % n];
    // Hidden, disabled and tab-less widgets are skipped. If none qualifies, true is still returned
    // and focus stays where it is.
    if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return true;
}

frmBillingMode::~frmBillingMode() {
  // The slots are created with new in the constructor and deleted here with the form.
  for (NumEditSlot* slot : MaskEdNum) delete slot;
}

void frmBillingMode::changed() {
  // Signals raised while the boxes are filled during a load do not mark the window changed.
  if (!FormLoading) markChanged();
}

void frmBillingMode::reportLoadFailure(const QString& description) { MsgBox(description, platform::vbCritical); }

void frmBillingMode::Load_File() {
  FormLoading = true;
  SystemFilePath = ::SystemFilePath();
  cmbCountry->clear();
  // A failed table read is reported but the load goes on, with an empty country list and the
  // stored code left as it is.
  const bool tableRead = countries_.load(SystemFilePath);
  if (!tableRead) reportLoadFailure(countries_.error());

  QString code = ReadKey(ConfigFilePath, kSection, QStringLiteral("CCode")).trimmed();
  const double number = records::numValue(code);
  // Only with the table read, a code that is zero, negative, fractional or beyond the table, such
  // as "0", "2.5" or a missing key, is replaced by "001" and written back at once.
  if (tableRead && (number <= 0 || number > countries_.count() || number != static_cast<int>(number))) {
    code = QStringLiteral("001");
    if (!WriteKey(ConfigFilePath, kSection, QStringLiteral("CCode"), code))
      reportLoadFailure(QStringLiteral("Cannot write file ") + ConfigFilePath);
  }
  for (const Country& c : countries_.countries()) cmbCountry->addItem(c.name);
  // The code is bounded to 0 .. kMaxCountries + 1 before its list position is looked up.
  cmbCountry->setCurrentIndex(countries_.positionOf(FileInt(code, 0, CountryTable::kMaxCountries + 1)));
  loadCountry(code);
  loadFields();
  DataChanged = false;
  FormLoading = false;
}

void frmBillingMode::loadCountry(const QString& code) {
  QStringList codes;
  cmbLocalCode->clear();
  if (countries_.localCodes(code, codes)) {
    LocalCodes = codes;
    // Empty codes are left out of the list, so list positions can differ from LocalCodes indexes;
    // applyLocalCodeIndex therefore selects by text.
    for (const QString& c : LocalCodes)
      if (!c.isEmpty()) cmbLocalCode->addItem(c);
  } else {
    // A country without local codes shows the single item "No data".
    cmbLocalCode->addItem(kNoData);
  }
  const QString unit = countries_.unit(code);
  for (QLabel* l : lblUnit) l->setText(unit);
}

void frmBillingMode::applyLocalCodeIndex(const QString& field1) {
  // With one item or none, such as "No data", the first item is selected whatever the stored
  // index.
  if (cmbLocalCode->count() <= 1) {
    cmbLocalCode->setCurrentIndex(0);
    return;
  }
  // Field 1 is an index into LocalCodes. With five codes, "3" selects LocalCodes[3] by its text,
  // while "7" or "-1" give no selection (-1).
  const std::optional<int> index = IntWithin(records::numValue(field1), 0, static_cast<int>(LocalCodes.size()) - 1);
  cmbLocalCode->setCurrentIndex(index ? cmbLocalCode->findText(LocalCodes[*index]) : -1);
}

void frmBillingMode::loadFields() {
  BillingRecord rec;
  const QString stored = ReadKey(ConfigFilePath, kSection, QStringLiteral("Billing")).trimmed();
  rec.parse(stored);
  // Kept so that a country change and writeTables can reuse the stored index.
  storedLocalCode_ = rec.field[1];
  // With no stored record, every check box is cleared, every box shows "0" and the numeric
  // controls are cleared.
  if (stored.isEmpty()) {
    cmbLocalCode->setCurrentIndex(0);
    for (QCheckBox* c : Check1) c->setChecked(false);
    for (QLineEdit* t : Text1) t->setText(QStringLiteral("0"));
    for (NumEditSlot* m : MaskEdNum) m->Clear();
    return;
  }
  applyLocalCodeIndex(rec.field[1]);
  // Check1[0..3] come from fields 2..5 and are ticked only for exactly 1.
  for (int i = 0; i <= 3; ++i) Check1[i]->setChecked(records::numValue(rec.field[i + 2]) == 1);
  for (int i = 0; i < 18; ++i) {
    const QString& v = rec.field[fieldOfBox(i)];
    Text1[i]->setText(v.isEmpty() ? QStringLiteral("0") : v);
  }
  // Box 0 (field 6) goes to the long-distance control, box 2 (field 8) to the mobile one and box 1
  // (field 7) to the oversea one.
  MaskEdNum[0]->setText(Text1[0]->text());
  MaskEdNum[1]->setText(Text1[2]->text());
  MaskEdNum[2]->setText(Text1[1]->text());
  Check1[4]->setChecked(records::numValue(rec.field[23]) == 1);
  MaskEdNum[3]->setText(Text1[17]->text());
  Check1[5]->setChecked(records::numValue(rec.field[25]) == 1);
}

// Another country shows its local codes and currency; the stored local-code index is applied
// to its list. The other boxes keep what the user typed: nothing is lost by the choice.
void frmBillingMode::cmbCountry_Click() {
  if (FormLoading) return;
  markChanged();
  const int position = cmbCountry->currentIndex();
  if (position < 0) return;
  // The chosen country's table number, written as three digits, is the code that local codes and
  // currency are looked up by.
  loadCountry(threeDigits(countries_.countries()[position].number));
  applyLocalCodeIndex(storedLocalCode_);
}

bool frmBillingMode::writeTables() {
  // The controls are copied back into the hidden boxes first, because the record is built from
  // Text1 below.
  Text1[0]->setText(MaskEdNum[0]->text());
  Text1[2]->setText(MaskEdNum[1]->text());
  Text1[1]->setText(MaskEdNum[2]->text());
  Text1[17]->setText(MaskEdNum[3]->text());

  BillingRecord rec;
  // A stored index that names none of the country's local codes shows no code; it stays as
  // stored until the user picks one, unless the exchange's record cannot carry it.
  const bool keepStored = cmbLocalCode->currentIndex() < 0 && !storedLocalCode_.isEmpty();
  if (keepStored && !LocalCodeFieldFits(storedLocalCode_)) {
    sayNotSaved(QStringLiteral("No local code is chosen, and the stored one (%1) cannot be sent to the exchange.\r\n"
                               "Please choose a code in \"Local Code :\".")
                    .arg(storedLocalCode_));
    return false;
  }
  // Otherwise LocalCodeField turns the chosen code text into the field through LocalCodes.
  rec.field[1] = keepStored ? storedLocalCode_ : LocalCodeField(cmbLocalCode->currentText(), LocalCodes);
  for (int i = 0; i <= 3; ++i) rec.field[i + 2] = Check1[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  for (int i = 0; i < 18; ++i) rec.field[fieldOfBox(i)] = Text1[i]->text();
  rec.field[23] = Check1[4]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  rec.field[25] = Check1[5]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");

  // A value the exchange's record cannot carry would stop a later send of all tables.
  if (const int bad = rec.unsendableField()) {
    sayNotSaved(QStringLiteral("%1 cannot be less than 0.").arg(fieldName(bad)));
    return false;
  }
  const int position = cmbCountry->currentIndex();
  WriteKey(ConfigFilePath, kSection, QStringLiteral("Billing"), rec.text());
  WriteKey(ConfigFilePath, kSection, QStringLiteral("CCode"),
           position < 0 ? QStringLiteral("000") : threeDigits(countries_.countries()[position].number));
  // Both keys are already written at this point. The first version whose build fails stops the
  // loop with its message, and writeTables returns false.
  for (int version : {100, 106, 110}) {
    const records::Built built = records::Build_Billing(records::KeyReader(ConfigFilePath), version);
    if (!built.ok()) {
      sayNotSaved(built.error);
      return false;
    }
  }
  return true;
}
