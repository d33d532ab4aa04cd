#pragma once
// The table window of the command "12 - Tenan" (form name "frmTenan", caption "Form1"): which
// tenant may reach which, as two 32 x 32 matrices (Day and Night, TabStrip1). A page of 16 x 16
// cells (Image1_0 .. Image1_255) is moved over the matrix by the scroll bars; the buttons above
// the page (cmdRow_0 ..) set or clear a whole column, those beside it (cmdCol_0 ..) a whole row,
// and Set All / Clear All the whole plan.

#include <array>

#include "shell/EditorForm.h"
#include "tables/features/FeatureFile.h"

class QGroupBox;
class QPushButton;
class QScrollBar;
class QTabBar;

class frmTenan : public EditorForm {
  Q_OBJECT

 public:
  explicit frmTenan(QWidget* parent = nullptr);

  void Image1_Click(int index);
  void cmdRow_Click(int index);  // a column of the page
  void cmdCol_Click(int index);  // a row of the page
  void setAll(bool on);

  QTabBar* TabStrip1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QScrollBar* VScroll1 = nullptr;
  std::array<QPushButton*, 256> Image1{};
  std::array<QPushButton*, 16> cmdRow{};
  std::array<QPushButton*, 16> cmdCol{};
  QPushButton* cmdSetAll = nullptr;
  QPushButton* cmdClearAll = nullptr;

  const tables::TenantMatrix& matrix() const { return matrix_; }

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  int plan() const;
  void SetTag();
  void RedrawTenantPage();
  void drawCell(int index, bool on);
  void setLine(bool column, int index);

  tables::TenantMatrix matrix_;
  int rowOffset_ = 0, colOffset_ = 0;
  std::array<bool, 16> rowTag_{}, colTag_{};  // the next click clears the line
};
