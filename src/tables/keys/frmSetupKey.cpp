#include "tables/keys/frmSetupKey.h"

#include <QEvent>
#include <algorithm>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "shell/Globals.h"
#include "tables/keys/frmInsertDss.h"
#include "tables/keys/frmInsertKey.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.hasOk = false;
  return t;
}

const char* kLegend[] = {"* TE = Telephone Number", "   TR = Trunk, Map Digit Dial", "   EX = Extension number",
                         "   GO = Group Out, Map Digit Dial", "   ML = Multiline"};

// The background rectangle of a cell: white, dark blue while the cell is highlighted.
void paintShape(QFrame* shape, bool highlighted) {
  shape->setStyleSheet(highlighted ? QStringLiteral("QFrame#%1 { background: #0000C0; }").arg(shape->objectName())
                                   : QStringLiteral("QFrame#%1 { background: #FFFFFF; }").arg(shape->objectName()));
}

// The room of a cell for the longest value its record keeps: on a programmable key a
// telephone number of 20 digits or a trunk of 6 with 14 map digits, on a DSS key a kind and 6
// digits. The cell's frame (a pixel each side) and its indent (half an "x") come on top. The
// room is counted in digits: "*" is narrower, and "#", wider, is seldom more than one of them.
int cellWidth(const QFontMetrics& fm, bool dss) {
  int digit = 0;
  for (const QChar c : QStringLiteral("0123456789")) digit = std::max(digit, fm.horizontalAdvance(c));
  int kind = 0;
  for (const char* k : {"TE", "TR,", "EX", "GO,", "ML"}) kind = std::max(kind, fm.horizontalAdvance(QLatin1String(k)));
  return kind + (dss ? 6 : 20) * digit + (fm.horizontalAdvance(u'x') + 1) / 2 + 3;
}

}  // namespace

frmSetupKey::frmSetupKey(QWidget* parent)
    : EditorForm(QStringLiteral("frmSetupKey"), QStringLiteral("Setup Key Config"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmSetupKey"));
  // This window shows the "PBX" menu's New and Open too; like Edit/Delete they do nothing here.
  mnu_new->setVisible(true);
  mnu_open->setVisible(true);
  mnu_edit = menuBar->addMenu(QStringLiteral("Edit"));
  mnu_edit->setObjectName(QStringLiteral("mnu_edit"));
  mnu_delete = mnu_edit->addAction(QStringLiteral("Delete"));
  mnu_delete->setObjectName(QStringLiteral("mnu_delete"));

  auto cell = [this](QWidget* parent, const QString& shapeName, const QString& cellName, bool dss, QFrame** shapeOut) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(shapeName);
    auto* box = new QVBoxLayout(shape);
    box->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(shape);
    label->setObjectName(cellName);
    label->setMinimumSize(cellWidth(label->fontMetrics(), dss), 20);
    label->setFrameShape(QFrame::Box);
    label->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    box->addWidget(label);
    paintShape(shape, false);
    *shapeOut = shape;
    return label;
  };
  auto numberLabel = [this](QWidget* parent, int index, int number) {
    auto* label = new QLabel(QString::number(number), parent);
    label->setObjectName(QStringLiteral("Label2_%1").arg(index));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMouseTracking(true);
    label->installEventFilter(this);
    numberLabels_[static_cast<size_t>(index)] = label;
    return label;
  };

  Frame1 = new QGroupBox(QStringLiteral("Key"), body());
  Frame1->setObjectName(QStringLiteral("Frame1"));
  lsGrp = new QListWidget(Frame1);
  lsGrp->setObjectName(QStringLiteral("lsGrp"));
  lsGrp->setMaximumWidth(70);
  (new QVBoxLayout(Frame1))->addWidget(lsGrp);
  connect(lsGrp, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lsGrp_Click();
  });

  Frame3 = new QGroupBox(QStringLiteral("Hot Key"), body());
  Frame3->setObjectName(QStringLiteral("Frame3"));
  // Each key's number stands above its cell, so five cells wide enough for the longest key
  // values fit a row of a window on a 1366-pixel screen.
  auto* keys = new QGridLayout(Frame3);
  keys->setHorizontalSpacing(4);
  keys->setVerticalSpacing(0);
  for (int i = 0; i < kGroupKeys; ++i) {
    const int row = i / 5, col = i % 5;
    QLabel* number = numberLabel(Frame3, i, i + 1);
    number->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    number->setIndent(2);
    keys->addWidget(number, 2 * row, col);
    lblNum[static_cast<size_t>(i)] =
        cell(Frame3, QStringLiteral("Shape1_%1").arg(i), QStringLiteral("lblNum_%1").arg(i), false, &Shape1[static_cast<size_t>(i)]);
    keys->addWidget(Shape1[static_cast<size_t>(i)], 2 * row + 1, col);
  }

  // DSS cell i lies in row i / 4 and column i % 4 and is DSS key i + 1, the number beside it.
  Frame2 = new QGroupBox(QStringLiteral("DSS Key"), body());
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* dss = new QGridLayout(Frame2);
  dss->setVerticalSpacing(0);
  for (int i = 0; i < kGroupDss; ++i) {
    const int row = i / 4, col = i % 4;
    dss->addWidget(numberLabel(Frame2, kGroupKeys + i, i + 1), row, 2 * col);
    lblDSS[static_cast<size_t>(i)] =
        cell(Frame2, QStringLiteral("Shape2_%1").arg(i), QStringLiteral("lblDSS_%1").arg(i), true, &Shape2[static_cast<size_t>(i)]);
    dss->addWidget(Shape2[static_cast<size_t>(i)], row, 2 * col + 1);
  }
  for (QGroupBox* f : {Frame3, Frame2}) {
    f->setMouseTracking(true);
    f->installEventFilter(this);
  }

  lblRemark = new QLabel(body());
  lblRemark->setObjectName(QStringLiteral("lblRemark"));
  lblRemark->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The panels lie in an area that scrolls only when the window is lower or narrower than
  // they are, so Cancel below it is always in view.
  panels_ = new QWidget;
  panels_->setObjectName(QStringLiteral("panels"));
  panelGrid_ = new QGridLayout(panels_);
  panelGrid_->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(body());
  scroll_->setObjectName(QStringLiteral("scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(panels_);
  auto* layout = new QVBoxLayout(body());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  arrangePanels(true);
  // Side by side the window needs its panels' width; that is its own size when the area
  // has room, and the arrangement falls back to one above the other when it has not.
  wideWidth_ = panels_->sizeHint().width();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  resize(sizeHint().width() - scroll_->sizeHint().width() + wideWidth_ + scrollBar, 720);
}

void frmSetupKey::arrangePanels(bool sideBySide) {
  if (arranged_ && sideBySide == sideBySide_) return;
  arranged_ = true;
  sideBySide_ = sideBySide;
  for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame3),
                     static_cast<QWidget*>(lblRemark), static_cast<QWidget*>(Frame2)})
    panelGrid_->removeWidget(w);
  for (int i = 0; i < 4; ++i) {
    panelGrid_->setRowStretch(i, 0);
    panelGrid_->setColumnStretch(i, 0);
  }
  if (sideBySide) {
    // Key | Hot Key over the legend | DSS Key, the room to spare right of them
    panelGrid_->addWidget(Frame1, 0, 0, 2, 1);
    panelGrid_->addWidget(Frame3, 0, 1, Qt::AlignTop);
    panelGrid_->addWidget(lblRemark, 1, 1);
    panelGrid_->addWidget(Frame2, 0, 2, 2, 1, Qt::AlignTop);
    panelGrid_->setRowStretch(1, 1);
    panelGrid_->setColumnStretch(3, 1);
  } else {
    // Hot Key over Key | DSS Key | the legend
    panelGrid_->addWidget(Frame3, 0, 0, 1, 3);
    panelGrid_->addWidget(Frame1, 1, 0);
    panelGrid_->addWidget(Frame2, 1, 1);
    panelGrid_->addWidget(lblRemark, 1, 2);
    panelGrid_->setColumnStretch(2, 1);
  }
}

void frmSetupKey::resizeEvent(QResizeEvent* event) {
  EditorForm::resizeEvent(event);
  arrangePanels(scroll_->viewport()->width() >= wideWidth_);
}

void frmSetupKey::Form_Load() {
  highlightedKey_ = highlightedDss_ = -1;
  ShownGroup = 0;
  EditorForm::Form_Load();  // Load_File, with the first group selected there
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->move(0, 0);
  QStringList legend;
  for (const char* line : kLegend) legend << QString::fromLatin1(line);
  lblRemark->setText(legend.join(QStringLiteral("\r\n")));
}

void frmSetupKey::Load_File() {
  for (QLabel* c : lblNum) c->clear();
  for (QLabel* c : lblDSS) c->clear();
  lsGrp->clear();
  for (int g = 1; g <= kKeyGroups; ++g) lsGrp->addItem(QStringLiteral(" %1").arg(g));
  KeyValues = readKeyTables(ConfigFilePath);
  lsGrp->setCurrentRow(0);
}

bool frmSetupKey::writeTables() { return writeKeyTables(ConfigFilePath, KeyValues); }

void frmSetupKey::lsGrp_Click() {
  // The tables already hold every value as stored: nothing is read back from the cells.
  const int g = lsGrp->currentRow() + 1;
  ShowGroup(g);
  ShownGroup = g;
}

void frmSetupKey::ShowGroup(int g) {
  const KeyGroup& group = KeyValues.group(g);
  for (int j = 0; j < kGroupKeys; ++j) lblNum[static_cast<size_t>(j)]->setText(shownKeyText(group.keys[static_cast<size_t>(j)]));
  for (int j = 0; j < kGroupDss; ++j) lblDSS[static_cast<size_t>(j)]->setText(shownKeyText(group.dss[static_cast<size_t>(j)]));
}

QStringList frmSetupKey::keyCellTexts() const {
  QStringList out;
  for (const QLabel* c : lblNum) out << c->text();
  return out;
}

void frmSetupKey::lblNum_Click(int i) {
  const int g = ShownGroup;
  if (g < 1) return;
  QString& stored = KeyValues.group(g).keys[static_cast<size_t>(i)];
  QLabel* c = lblNum[static_cast<size_t>(i)];
  DialogValue = stored;
  c->setCursor(Qt::ArrowCursor);
  MultiLineCount = multiLineCount(keyCellTexts());
  {
    frmInsertKey dialog(keyCellTexts(), this);
    platform::Dialogs::get().exec(dialog);
  }
  if (DialogValue != stored) {
    markChanged();
    stored = DialogValue;
    ShowGroup(g);
  }
  highlightKey(-1);
  c->setCursor(Qt::PointingHandCursor);
}

void frmSetupKey::lblDSS_Click(int i) {
  const int g = ShownGroup;
  if (g < 1) return;
  QString& stored = KeyValues.group(g).dss[static_cast<size_t>(i)];
  QLabel* c = lblDSS[static_cast<size_t>(i)];
  DialogValue = stored;
  c->setCursor(Qt::ArrowCursor);
  {
    frmInsertDss dialog(this);
    platform::Dialogs::get().exec(dialog);
  }
  if (DialogValue != stored) {
    markChanged();
    stored = cutDssValue(DialogValue);
    ShowGroup(g);
  }
  highlightDss(-1);
  c->setCursor(Qt::PointingHandCursor);
}

void frmSetupKey::highlightKey(int i) {
  if (i == highlightedKey_) return;
  if (highlightedKey_ >= 0) paintShape(Shape1[static_cast<size_t>(highlightedKey_)], false);
  if (i >= 0) paintShape(Shape1[static_cast<size_t>(i)], true);
  highlightedKey_ = i;
}

void frmSetupKey::highlightDss(int i) {
  if (i == highlightedDss_) return;
  if (highlightedDss_ >= 0) paintShape(Shape2[static_cast<size_t>(highlightedDss_)], false);
  if (i >= 0) paintShape(Shape2[static_cast<size_t>(i)], true);
  highlightedDss_ = i;
}

bool frmSetupKey::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Enter && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return EditorForm::eventFilter(watched, event);
  if (type == QEvent::MouseButtonRelease) {
    // A click: the left button released over the cell it was pressed on.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* w = qobject_cast<QWidget*>(watched);
    if (mouse->button() != Qt::LeftButton || !w || !w->rect().contains(mouse->position().toPoint())) return false;
  }
  for (int i = 0; i < kGroupKeys; ++i) {
    if (watched != lblNum[static_cast<size_t>(i)]) continue;
    if (type == QEvent::MouseButtonRelease) lblNum_Click(i);
    else highlightKey(i);
    return false;
  }
  for (int i = 0; i < kGroupDss; ++i) {
    if (watched != lblDSS[static_cast<size_t>(i)]) continue;
    if (type == QEvent::MouseButtonRelease) lblDSS_Click(i);
    else highlightDss(i);
    return false;
  }
  if (type == QEvent::MouseButtonRelease) return false;
  if (watched == Frame3) highlightKey(-1);
  else if (watched == Frame2) highlightDss(-1);
  else if (std::find(numberLabels_.begin(), numberLabels_.end(), watched) != numberLabels_.end()) {
    highlightKey(-1);
    highlightDss(-1);
  }
  return false;
}
