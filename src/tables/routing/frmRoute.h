#pragma once
// The table window of the command "14 - Route List" (form name "frmRoute"): the 50 route lists
// in the list box lsRoute and, in the grid, the timed entries of the list chosen there (group,
// seek type, day, date, month, start and end time, digits to send and to save). The window
// holds every list's edits until the save; switching lists keeps the edits of the list left.

#include "grid/GridForm.h"
#include "tables/routing/RouteListFile.h"

class QListWidget;

class frmRoute : public GridForm {
  Q_OBJECT

 public:
  explicit frmRoute(QWidget* parent = nullptr);

  QListWidget* lsRoute = nullptr;

  // Shows list `index` (0..49) in the grid; the list shown before keeps its edits, packed.
  void lsRoute_Click(int index);
  // The lists as the window holds them (the one shown as the grid holds it).
  std::array<QList<tables::RouteEntry>, tables::kRouteLists> heldLists();

  QStringList listItems(int list, int row, int col, const QStringList& standard) override;
  bool keyAllowed(int col, const grid::TextState& state, QChar ch) override;
  void afterEnterCell(int row, int col) override;

 protected:
  void Load_File() override;
  bool writeTables() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void storeShown();
  void showList(int index);
  void checkLeftTime();

  tables::RouteLists loaded_;
  std::array<QList<tables::RouteEntry>, tables::kRouteLists> lists_;
  int shown_ = 0;
  int lastRow_ = 0, lastCol_ = 0;  // the cell entered last, whose time is checked on leaving
};
