#pragma once
// What the port feature windows (voice-mail boxes, call forward) share: the port table as one
// grid row per stored port, the read-only "Card", "Channel" and "Number" columns, the window's
// own columns each showing one port field, and the save that writes every shown record back
// whole under its own key. No port is added, removed or moved.

#include <functional>

#include "grid/GridForm.h"
#include "tables/features/PortFeatureFile.h"

struct FeatureColumn {
  grid::ColumnConfig config;
  int field = 0;                                    // port record field it shows
  std::function<QString(const QString&)> shown;     // held field -> cell
  std::function<QString(const QString&)> stored;    // cell -> field written
};

class PortFeatureView : public GridForm {
  Q_OBJECT

 public:
  PortFeatureView(const QString& formName, const QString& caption, const QList<FeatureColumn>& columns,
                  const std::function<void(grid::GridConfig&)>& configure, QWidget* parent);

 protected:
  void Load_File() override;
  bool writeTables() override;

 private:
  QList<FeatureColumn> columns_;
  QList<tables::PortFeatureRow> rows_;
};
