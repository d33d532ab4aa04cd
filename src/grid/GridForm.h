#pragma once
// The base of every grid table window: an EditorForm (load, Save_File, Cancel and the save
// question, the "PBX" menu, the close) carrying the grid editing frame.
//
// A grid window derives from GridForm, passes its GridConfig (columns, editors, lists, keys,
// buttons, sort) and overrides:
//   - Load_File(): read its section and fill the grid, either with grid().loadRows(rows of
//     strings) or cell by cell through table().setText (no redraw per cell); the frame is
//     redrawn after Load_File returns;
//   - writeTables(): read table() (cells(r), row(r).origin, row(r).held) and write its section;
//   - any GridHooks function where the window's Part departs from the frame.
// Its own controls go into aboveGrid() (selectors over the grid) or gridFrame()->buttonRow().

#include "grid/GridController.h"
#include "grid/GridFrame.h"
#include "shell/EditorForm.h"

class QVBoxLayout;

class GridForm : public EditorForm, public grid::GridHooks {
  Q_OBJECT

 public:
  GridForm(const QString& formName, const QString& caption, const EditorTraits& traits,
           const grid::GridConfig& config, QWidget* parent = nullptr);
  ~GridForm() override;

  grid::GridController& grid() { return grid_; }
  grid::GridTable& table() { return grid_.table(); }
  grid::GridFrame* gridFrame() const { return frame_; }

  // Blanks the selected block (the Edit menu's Delete runs it after its question).
  void ClearCell() { grid_.ClearCell(); }

  // The frame's controls, by their names.
  QTableView* mgTest = nullptr;
  grid::GridLineEdit* txtMask = nullptr;
  QComboBox* cmbMask = nullptr;
  QComboBox* cmbMask2 = nullptr;
  QComboBox* cmbMask3 = nullptr;

  // GridHooks: edits mark the table changed, except while the window loads.
  void markChanged() override { EditorForm::markChanged(); }

 protected:
  // A row of the window's own controls above the grid.
  QWidget* aboveGrid();

  void Form_Load() override;

 private:
  grid::GridController grid_;
  grid::GridFrame* frame_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  QWidget* above_ = nullptr;
};
