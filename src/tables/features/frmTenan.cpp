/*
 * Edits which tenant may reach which, as a kTenants x kTenants matrix for each of the two plans,
 * Day and Night, chosen by the tab. A page of 16 x 16 cell buttons shows the part of the matrix
 * that the scroll bars select through rowOffset_ and colOffset_. Cell index i maps to matrix row i
 * / 16 + rowOffset_ + 1 and column i % 16 + colOffset_ + 1. The line buttons toggle a whole matrix
 * row or column; rowTag_ and colTag_ remember which lines they set, and are reset on scroll, tab
 * change and load. Every edit updates matrix_ and then redraws the cells it touched.
 */
#include "tables/features/frmTenan.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/Globals.h"

using namespace tables;

namespace {

EditorTraits windowTraits() {
  EditorTraits t;
  t.okSetsFormClosing = false;
  return t;
}

constexpr int kPage = 16;
constexpr int kCellPixels = 22;  // the matrix and its buttons fit a window on a 768-pixel screen

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

frmTenan::frmTenan(QWidget* parent)
    : EditorForm(QStringLiteral("frmTenan"), QStringLiteral("Form1"), windowTraits(), parent) {
  setObjectName(QStringLiteral("frmTenan"));
  cmdOK->setText(QStringLiteral("Save"));
  auto* outer = new QVBoxLayout(body());
  outer->setContentsMargins(0, 0, 0, 0);
  TabStrip1 = new QTabBar(body());
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("Day"));
  TabStrip1->addTab(QStringLiteral("Night"));
  // Set All and Clear All beside the tabs, so the matrix keeps the window's height.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(TabStrip1);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  Frame1 = new QGroupBox(QStringLiteral("Setup Tenan -- ( Day )"), body());
  Frame1->setObjectName(QStringLiteral("Frame1"));
  outer->addWidget(Frame1, 1);
  auto* page = new QGridLayout(Frame1);
  page->setSpacing(0);
  // Two captions kept from the window's design; they have no action.
  page->addWidget(button(Frame1, QStringLiteral("cmdLow"), QStringLiteral("1 - 16")), 0, 0);
  // The second caption spans four grid columns.
  page->addWidget(button(Frame1, QStringLiteral("cmdHigh"), QStringLiteral("17-32")), 0, 1, 1, 4);
  for (int k = 0; k < kPage; ++k) {
    cmdRow[k] = button(Frame1, QStringLiteral("cmdRow_%1").arg(k), QString());
    cmdRow[k]->setFixedSize(kCellPixels, kCellPixels);
    // Column buttons go along grid row 1 (columns 1 to 16), and row buttons down grid column 0
    // (rows 2 to 17).
    page->addWidget(cmdRow[k], 1, k + 1);
    connect(cmdRow[k], &QPushButton::clicked, this, [this, k] { cmdRow_Click(k); });
    cmdCol[k] = button(Frame1, QStringLiteral("cmdCol_%1").arg(k), QString());
    cmdCol[k]->setFixedSize(kCellPixels + 8, kCellPixels);
    page->addWidget(cmdCol[k], k + 2, 0);
    connect(cmdCol[k], &QPushButton::clicked, this, [this, k] { cmdCol_Click(k); });
  }
  for (int i = 0; i < kPage * kPage; ++i) {
    Image1[i] = button(Frame1, QStringLiteral("Image1_%1").arg(i), QString());
    Image1[i]->setFixedSize(kCellPixels, kCellPixels);
    Image1[i]->setFlat(true);
    Image1[i]->setAutoFillBackground(true);
    // Example: i = 17 goes to grid row 3, column 2, which is matrix row 2, column 2 while both
    // offsets are 0.
    page->addWidget(Image1[i], i / kPage + 2, i % kPage + 1);
    connect(Image1[i], &QPushButton::clicked, this, [this, i] { Image1_Click(i); });
  }
  VScroll1 = new QScrollBar(Qt::Vertical, Frame1);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  // The range ends at kTenants - 16, so the page never passes the last tenant; with 32 tenants the
  // range is 0 to 16.
  VScroll1->setRange(0, kTenants - kPage);
  VScroll1->setPageStep(kPage);
  page->addWidget(VScroll1, 2, kPage + 1, kPage, 1);
  HScroll1 = new QScrollBar(Qt::Horizontal, Frame1);
  HScroll1->setObjectName(QStringLiteral("HScroll1"));
  HScroll1->setRange(0, kTenants - kPage);
  HScroll1->setPageStep(kPage);
  page->addWidget(HScroll1, kPage + 2, 1, 1, kPage);
  cmdSetAll = button(body(), QStringLiteral("cmdSetAll"), QStringLiteral("&Set All"));
  cmdClearAll = button(body(), QStringLiteral("cmdClearAll"), QStringLiteral("C&lear All"));
  buttons->addWidget(cmdSetAll);
  buttons->addWidget(cmdClearAll);
  connect(cmdSetAll, &QPushButton::clicked, this, [this] { setAll(true); });
  connect(cmdClearAll, &QPushButton::clicked, this, [this] { setAll(false); });
  connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
    colOffset_ = v;
    // The tags are cleared because the line buttons now stand for other matrix lines.
    SetTag();
    RedrawTenantPage();
  });
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
    rowOffset_ = v;
    SetTag();
    RedrawTenantPage();
  });
  connect(TabStrip1, &QTabBar::currentChanged, this, [this] {
    SetTag();
    Frame1->setTitle(plan() == 0 ? QStringLiteral("Setup Tenan -- ( Day )") : QStringLiteral("Setup Tenan -- ( Night )"));
    RedrawTenantPage();
  });
  resize(560, 600);
}

// Any tab index other than 1 counts as Day.
int frmTenan::plan() const { return TabStrip1->currentIndex() == 1 ? 1 : 0; }

void frmTenan::SetTag() {
  rowTag_.fill(false);
  colTag_.fill(false);
}

void frmTenan::drawCell(int index, bool on) {
  QPushButton* b = Image1[static_cast<size_t>(index)];
  // The Tag property holds the cell's state, and Image1_Click reads it back to decide the toggle.
  b->setProperty("Tag", on ? QStringLiteral("1") : QStringLiteral("0"));
  b->setText(on ? QStringLiteral("X") : QString());
  QPalette pal = b->palette();
  pal.setColor(QPalette::Button, on ? QColor(0x9f, 0xd8, 0x9f) : Qt::white);
  b->setPalette(pal);
}

void frmTenan::RedrawTenantPage() {
  for (int k = 0; k < kPage; ++k) {
    cmdCol[k]->setText(QString::number(k + rowOffset_ + 1));
    cmdRow[k]->setText(QString::number(k + colOffset_ + 1));
    // k is the page row, shifted by rowOffset_, and m is the page column, shifted by colOffset_.
    for (int m = 0; m < kPage; ++m) drawCell(k * kPage + m, matrix_.isSet(plan(), k + rowOffset_ + 1, m + colOffset_ + 1));
  }
}

void frmTenan::Load_File() {
  // The page starts again at the top-left of the matrix.
  rowOffset_ = colOffset_ = 0;
  SetTag();
  matrix_ = readTenantMatrix(ConfigFilePath);
  RedrawTenantPage();
}

bool frmTenan::writeTables() { return writeTenantMatrix(ConfigFilePath, matrix_); }

void frmTenan::Image1_Click(int index) {
  markChanged();
  const int row = index / kPage + rowOffset_ + 1, column = index % kPage + colOffset_ + 1;
  // A cell whose Tag is "0" is turned on; any other value turns it off.
  const bool on = Image1[static_cast<size_t>(index)]->property("Tag").toString() == QLatin1String("0");
  matrix_.set(plan(), row, column, on);
  drawCell(index, on);
}

void frmTenan::setLine(bool column, int index) {
  markChanged();
  // A top button (column = true) uses rowTag_ and a side button uses colTag_; the first click sets
  // the line, the next one clears it.
  bool& tag = column ? rowTag_[static_cast<size_t>(index)] : colTag_[static_cast<size_t>(index)];
  const bool on = !tag;
  // The change covers the whole matrix line across all tenants, not just the part shown on the
  // page.
  for (int i = 1; i <= kTenants; ++i) {
    if (column) matrix_.set(plan(), i, index + colOffset_ + 1, on);
    else matrix_.set(plan(), index + rowOffset_ + 1, i, on);
  }
  // Example: column = true with index 3 redraws cells 3, 19, 35 and on down to 243.
  for (int i = 0; i < kPage; ++i) drawCell(column ? i * kPage + index : index * kPage + i, on);
  tag = on;
}

void frmTenan::cmdRow_Click(int index) { setLine(true, index); }

void frmTenan::cmdCol_Click(int index) { setLine(false, index); }

void frmTenan::setAll(bool on) {
  markChanged();
  for (int r = 1; r <= kTenants; ++r)
    for (int c = 1; c <= kTenants; ++c) matrix_.set(plan(), r, c, on);
  // Both tag arrays follow the new state, so the next click on any line button does the opposite
  // of this call.
  rowTag_.fill(on);
  colTag_.fill(on);
  RedrawTenantPage();
}
