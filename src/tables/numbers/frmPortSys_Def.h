#pragma once
// The table window of the command "2 - Port Define" (form name "frmPortDef"): the port table in
// a grid of card, channel, type, settings and number per port, with whole cards inserted or
// replaced by type ("Auto Insert Port :"). The table is read, saved and its references repaired
// by tables/PortTable; the window shows the rows and turns clicks into calls.

#include "grid/GridForm.h"
#include "tables/numbers/PortTable.h"

class QComboBox;
class QGroupBox;
class QPushButton;

class frmPortSys_Def : public GridForm {
  Q_OBJECT

 public:
  explicit frmPortSys_Def(QWidget* parent = nullptr);

  QGroupBox* frameInsert = nullptr;
  QComboBox* cmbCard = nullptr;
  QComboBox* cmbType = nullptr;
  QPushButton* cmbInsert = nullptr;

  // "&Insert": the card of cmbCard, of the type of cmbType, inserted or replaced.
  void InsertCard();

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  QList<tables::PortRow> rows() const;
  void showRows(const QList<tables::PortRow>& rows);

  tables::PortSnapshot held_;
};
