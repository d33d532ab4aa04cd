/*
 * Checks, for each widget shown under a root, whether its text fits the width its style gives it,
 * and whether each push button is wholly visible through its ancestors. cutTexts walks the root
 * and its descendants, skips any that has a hidden widget between it and the root, and passes each
 * one by class to a measurer: label, lineEdit, comboBox, button or itemView, which calls header
 * for the headers of tables and trees. Each measurer works out the text's pixel width in the
 * control's own font and the room the style leaves, and report adds a line only when the first is
 * larger. hiddenButtons clips each push button's rectangle by every ancestor up to `top`. Both
 * return their lines prefixed with `where`, and an empty list means everything fits.
 */
#include "TextRoom.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <cmath>

namespace fit {
namespace {

// Falls back to the class name when the control has no object name, so every reported line still
// names something.
QString nameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Makes the measured text match what is drawn: "Save && &Exit" becomes "Save & Exit", because each
// "&&" is parked as \x01, every other "&" is dropped and the marker is then turned back into "&".
QString plain(QString text) {
  text.remove(u'\r');
  // A mnemonic "&x" shows as x; "&&" as one "&".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

// Measures each line on its own after plain(), because a multi-line text needs only its widest
// line. An empty text gives 0.
int widest(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : plain(text).split(u'\n')) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

void report(QStringList& out, const QString& where, const QWidget* w, const QString& what, const QString& text,
            int needs, int has) {
  // A text exactly as wide as its room fits, so needs == has reports nothing. A hit reads like
  // "form: lblName 'Front' needs 60 px, has 52", and a non-empty `what` is added after the name
  // with a space.
  if (needs <= has) return;
  out << QStringLiteral("%1: %2%3 '%4' needs %5 px, has %6")
             .arg(where, nameOf(w), what.isEmpty() ? QString() : QLatin1Char(' ') + what, text)
             .arg(needs)
             .arg(has);
}

void label(QStringList& out, const QString& where, QLabel* l) {
  // A wrapping label grows in height instead of being cut, and rich text draws at a width the
  // plain advance doesn't give, so neither kind is measured.
  if (l->text().isEmpty() || l->wordWrap()) return;
  if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
    return;
  int room = l->contentsRect().width() - 2 * l->margin();
  int indent = l->indent();
  // Copies the label's own default for a negative indent on a framed label, which is half the
  // width of an 'x'. Any positive indent then comes off the room on top of the margin on both
  // sides.
  if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance(u'x') / 2;
  if (indent > 0) room -= indent;
  report(out, where, l, QString(), l->text(), widest(l->fontMetrics(), l->text()), room);
}

void lineEdit(QStringList& out, const QString& where, QLineEdit* e) {
  // displayText is what the box draws, so a password box is measured by its echo characters and
  // not by the stored text.
  const QString shown = e->displayText();
  if (shown.isEmpty()) return;
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.rect = e->rect();
  opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  // The room is the style's content rectangle for a frame of the right width, less the text
  // margins set on the box, less a fixed 2 px on each side.
  QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
  r = r.marginsRemoved(e->textMargins());
  constexpr int kLineEditMargin = 2;  // the text box's own margin on each side of its text
  report(out, where, e, QString(), shown, e->fontMetrics().horizontalAdvance(shown), r.width() - 2 * kLineEditMargin);
}

void comboBox(QStringList& out, const QString& where, QComboBox* c) {
  if (c->isEditable() || c->currentText().isEmpty()) return;  // an editable one is a text box
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = false;
  opt.frame = c->hasFrame();
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  // 2 px of the edit field go to the frame of the text. When the current item has an icon, the
  // icon's width plus a 4 px gap also come off the room.
  int room = field.width() - 2;
  if (!c->itemIcon(c->currentIndex()).isNull()) room -= c->iconSize().width() + 4;
  report(out, where, c, QString(), c->currentText(), c->fontMetrics().horizontalAdvance(c->currentText()), room);
}

void button(QStringList& out, const QString& where, QAbstractButton* b) {
  if (b->text().isEmpty()) return;
  // The widest line, plus the icon's width and a 4 px gap when the button has an icon.
  const int needs = widest(b->fontMetrics(), b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
  QRect room;
  if (auto* p = qobject_cast<QPushButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(p);
    opt.text = p->text();
    room = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
  } else if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const bool check = qobject_cast<QCheckBox*>(b) != nullptr;
    room = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
  } else {
    // Buttons that are neither push buttons nor check or radio buttons have no contents rectangle
    // to measure against, so they are left out.
    return;
  }
  report(out, where, b, QString(), plain(b->text()), needs, room.width());
}

// The margin a view's item delegate keeps on each side of a cell's text.
int textMargin(const QWidget* view) { return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1; }

void header(QStringList& out, const QString& where, QHeaderView* h) {
  // A hidden header or one with no model has no titles to measure. The header margin is counted on
  // both sides of each title.
  if (!h->isVisible() || !h->model()) return;
  const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  const int count = h->count();
  for (int s = 0; s < count; ++s) {
    if (h->isSectionHidden(s)) continue;
    const QString text = h->model()->headerData(s, h->orientation()).toString();
    if (text.isEmpty()) continue;
    // A horizontal header gives each section its own width, while every row title of a vertical
    // header shares the header's width. The line names the view that holds the header, and its
    // section number counts from 0.
    const int room = h->orientation() == Qt::Horizontal ? h->sectionSize(s) : h->width();
    report(out, where, h->parentWidget(), QStringLiteral("title %1").arg(s), text,
           h->fontMetrics().horizontalAdvance(text) + 2 * margin, room);
  }
}

void itemView(QStringList& out, const QString& where, QAbstractItemView* v) {
  QAbstractItemModel* m = v->model();
  if (!m) return;
  // A horizontal scroll bar is reported as a cut in its own right, even when no single cell is too
  // narrow.
  if (v->horizontalScrollBar()->isVisible())
    out << QStringLiteral("%1: %2 shows a horizontal scroll bar").arg(where, nameOf(v));
  // The text's exact advance, rounded up: the view elides a text a fraction of a pixel too wide.
  const QFontMetricsF fm(v->font());
  const int margin = 2 * textMargin(v);
  auto cell = [&](const QModelIndex& index, int room, const QString& what) {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    // A width of 41.3 px needs 42 px plus the margin on both sides. A cell with a decoration adds
    // the view's icon width plus 4 px, or 20 px when the view has no valid icon size.
    int needs = int(std::ceil(fm.horizontalAdvance(text))) + margin;
    if (!index.data(Qt::DecorationRole).isNull()) needs += v->iconSize().isValid() ? v->iconSize().width() + 4 : 20;
    report(out, where, v, what, text, needs, room);
  };
  // Tables measure both headers and then each visible cell against its visual rectangle. Rows and
  // columns are given from 1 in the report.
  if (auto* t = qobject_cast<QTableView*>(v)) {
    header(out, where, t->horizontalHeader());
    header(out, where, t->verticalHeader());
    for (int c = 0; c < m->columnCount(); ++c) {
      if (t->isColumnHidden(c)) continue;
      for (int r = 0; r < m->rowCount(); ++r)
        // The cell paints in its visual rectangle: the column less the grid line.
        if (!t->isRowHidden(r))
          cell(m->index(r, c), t->visualRect(m->index(r, c)).width(), QStringLiteral("cell (%1,%2)").arg(r + 1).arg(c + 1));
    }
  } else if (auto* t = qobject_cast<QTreeView*>(v)) {
    if (!t->isHeaderHidden()) header(out, where, t->header());
    for (int c = 0; c < m->columnCount(); ++c) {
      if (t->isColumnHidden(c)) continue;
      // A tree column's room is its width cut to what the viewport still shows from where the
      // column starts, with the scroll offset added back. A 200 px column at x 400 in a 500 px
      // viewport with no scrolling gets min(200, 100) = 100.
      const int room = std::min(t->columnWidth(c), t->viewport()->width() - t->columnViewportPosition(c) +
                                                       t->horizontalScrollBar()->value());
      for (int r = 0; r < m->rowCount(); ++r) {
        // Only top-level rows are walked, so column 0 loses one indentation step, and only when
        // the root is decorated.
        const int indent = c == 0 && t->rootIsDecorated() ? t->indentation() : 0;
        cell(m->index(r, c), room - indent, QStringLiteral("row %1 column %2").arg(r + 1).arg(c + 1));
      }
    }
  } else if (auto* l = qobject_cast<QListView*>(v)) {
    // A list row may use the whole viewport width, in the list's model column only.
    for (int r = 0; r < m->rowCount(); ++r)
      if (!l->isRowHidden(r)) cell(m->index(r, l->modelColumn()), l->viewport()->width(), QStringLiteral("row %1").arg(r + 1));
  }
}

// Whether `w` shows on the screen with the window: itself and every ancestor up to the top.
bool shown(const QWidget* w, const QWidget* top) {
  // Walks up from w. A hidden widget anywhere on the way means w is not shown. When `top` is not
  // an ancestor, the walk reaches the window and counts w as shown if nothing on the way was
  // hidden.
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (p->isHidden()) return false;
    if (p == top) return true;
  }
  return true;
}

}  // namespace

QStringList cutTexts(QWidget* root, const QString& where) {
  QStringList out;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  // The root is put first so that its own text is measured as well. The else-if order matters:
  // combo boxes are matched before buttons, and the item view inside a combo box is skipped.
  all.prepend(root);
  for (QWidget* w : all) {
    if (!shown(w, root)) continue;
    // Overlay editors of a grid lie hidden over a cell until used; item views' own boxes too.
    if (auto* l = qobject_cast<QLabel*>(w))
      label(out, where, l);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
      lineEdit(out, where, e);
    else if (auto* c = qobject_cast<QComboBox*>(w))
      comboBox(out, where, c);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
      button(out, where, b);
    else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QComboBox*>(w->parentWidget()))
      itemView(out, where, v);
    else if (auto* a = qobject_cast<QScrollArea*>(w); a && a->horizontalScrollBar()->isVisible())
      out << QStringLiteral("%1: %2 shows a horizontal scroll bar").arg(where, nameOf(a));
  }
  return out;
}

QStringList hiddenButtons(QWidget* root, QWidget* top, const QString& where) {
  QStringList out;
  for (QPushButton* b : root->findChildren<QPushButton*>()) {
    if (!shown(b, root)) continue;
    QRect visible = b->rect();
    QPoint offset;  // of b in the current ancestor
    // At each step the visible part is moved into the parent's coordinates and cut to the parent's
    // rectangle, which includes `top` itself. An 80x24 button at x 500 in a 540 px wide parent
    // ends as 40x24, and offset adds up its position on the way.
    for (QWidget* w = b; w && w != top; w = w->parentWidget()) {
      offset += w->pos();
      QWidget* parent = w->parentWidget();
      if (!parent) break;
      visible = visible.translated(w->pos()).intersected(parent->rect());
    }
    // Only the size is compared. A button clipped by any amount, on any side, produces a line.
    if (visible.size() != b->size())
      out << QStringLiteral("%1: button %2 '%3' shows %4x%5 of %6x%7 at %8,%9")
                 .arg(where, nameOf(b), plain(b->text()))
                 .arg(visible.width())
                 .arg(visible.height())
                 .arg(b->width())
                 .arg(b->height())
                 .arg(offset.x())
                 .arg(offset.y());
  }
  return out;
}

}  // namespace fit
