/*
 * Builds the controls that several table windows share: a captioned frame, a multi-select list
 * whose width is fitted to its columns, sample strings for that fitting, and the centred Add and
 * Del buttons. Each control gets its object name through named.
 */
#include "tables/common/WindowParts.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tables {

QGroupBox* framed(QWidget* parent, const char* name, const QString& caption, QWidget* content) {
  auto* box = named(new QGroupBox(caption, parent), name);
  (new QVBoxLayout(box))->addWidget(content);
  return box;
}

QTreeWidget* pickView(QWidget* parent, const char* name, const QStringList& titles, const QStringList& longest) {
  auto* v = named(new QTreeWidget(parent), name);
  v->setRootIsDecorated(false);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  v->setHeaderLabels(titles);
  const QFontMetrics fm = v->fontMetrics();
  const QFontMetrics titleFm = v->header()->fontMetrics();
  const int cellMargin = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
  const int titleMargin = 2 * v->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, v->header());
  int total = 0;
  for (int c = 0; c < titles.size(); ++c) {
    // Each column takes the wider of two values: its title plus the header margins, or its longest
    // sample plus the cell margins. A column with no entry in `longest` is sized by its title
    // alone.
    const int width = std::max(titleFm.horizontalAdvance(titles[c]) + titleMargin,
                               fm.horizontalAdvance(longest.value(c)) + cellMargin);
    v->setColumnWidth(c, width);
    total += width;
  }
  v->header()->setMinimumSectionSize(0);
  // Room is kept for the frame on both sides and for a vertical scroll bar, so the columns still
  // fit once the rows overflow.
  v->setMinimumWidth(total + 2 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v) + 2);
  v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return v;
}

QString longestDigits(int digits) { return QString(digits, QLatin1Char('0')); }

// Capital letters are the widest most names hold; "N" is about their mean width.
QString longestName(int chars) { return QString(chars, QLatin1Char('N')); }

QVBoxLayout* memberButtons(QWidget* parent, QPushButton*& add, QPushButton*& del) {
  add = named(new QPushButton(QStringLiteral("&Add"), parent), "cmdAdd");
  add->setToolTip(QStringLiteral("Add Member"));
  del = named(new QPushButton(QStringLiteral("&Del"), parent), "cmdDel");
  del->setToolTip(QStringLiteral("Delete Member"));
  // The column has no parent, so the caller must add it to a layout of its own.
  auto* column = new QVBoxLayout;
  column->addStretch(1);
  column->addWidget(add);
  column->addWidget(del);
  column->addStretch(1);
  return column;
}

}  // namespace tables
