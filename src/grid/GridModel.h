#pragma once
// The table model of the visible grid mgTest: data cells of the controller's table (rows and
// columns from 1), titles from row 0 and row numbers from column 0 as headers, and the
// colours of the current cell and the selection.

#include <QAbstractTableModel>

namespace grid {

class GridController;

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit GridModel(GridController& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The shape changed (a load) or only texts and colours did. refresh() reshapes when the table
  // has another number of rows or columns, and then returns true.
  void reshape();
  bool refresh();

 private:
  // Takes the row numbers (column 0) as the view now shows them.
  void takeRowLabels();

  GridController& grid_;
  int rows_ = 0, cols_ = 0;
  // The row numbers last announced to the view. Only a changed one is announced again: every
  // announcement makes the view lay itself out anew, and a sort numbers its rows as they were.
  QStringList rowLabels_;
};

}  // namespace grid
