/*
 * Gives the ordered list of tables that send-all carries at a version, and writes a small
 * configuration file with rows in many sections. The send-all tests build their expected tables
 * from that file.
 */
#include "TransferFixture.h"

namespace transfertest {

// Each gate pairs a table code with the first version that sends it. The list keeps the array's
// order, so table 17 still sits between 16 and 18 once it passes. At 104 the gates from 100 to 104
// pass and give 28 codes; with the clock that makes the 29 steps the step-count test expects.
QList<int> sentTables(int version) {
  struct Gate {
    int code, from;
  };
  static const Gate kGates[] = {{1, 100},  {2, 100},  {3, 100},  {4, 100},  {5, 100},  {6, 100},  {7, 100},
                                {8, 100},  {9, 100},  {10, 100}, {11, 100}, {12, 100}, {13, 100}, {14, 100},
                                {15, 100}, {16, 100}, {17, 101}, {18, 100}, {19, 100}, {20, 100}, {21, 100},
                                {24, 100}, {25, 100}, {26, 100}, {27, 107}, {33, 101}, {38, 102}, {39, 102},
                                {40, 104}, {41, 105}, {42, 106}, {43, 107}, {45, 108}, {46, 109}};
  QList<int> list;
  for (const Gate& g : kGates)
    if (version >= g.from) list.append(g.code);
  return list;
}

// Every key is written through WriteKey while the batch is alive. Pipe-separated fields are stored
// exactly as given.
void writeSiteFile(const QString& path) {
  platform::ProfileBatch batch;
  auto set = [&path](const char* section, const char* key, const char* value) {
    WriteKey(path, QString::fromLatin1(section), QString::fromLatin1(key), QString::fromUtf8(value));
  };
  set("Chk_Tovrin", "Chk", "tovrin");
  set("Chk_Tovrin", "By", "4");
  set("Chk_Tovrin", "CUT", "1");
  set("Chk_Tovrin", "compare", "0");
  set("Chk_Tovrin", "LastBil", "20240131");
  set("SystemConfig", "CCode", "066");
  set("SystemConfig", "Billing", "03|1|0|1|0|15.5|20|0|5|7|6|1.25|0.5|0|2.40|0|0|60|30|30|60|90|1|12.5|1");
  set("SystemConfig", "VMNum", "123");
  set("SystemConfig", "RecNum", "45");
  set("SystemConfig", "Mon", "0830|1800");
  set("SystemConfig", "Tue", "0900|1730");
  set("SystemConfig", "W01", "12|25");
  set("SystemConfig", "W02", "01|01");
  set("SystemConfig", "card", "2");
  set("SystemConfig", "port", "3");
  set("Port_Def", "001", "3|1|6|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F");
  set("Port_Def", "002", "3|2|6|F|F|F|F|F|0|F|F|F|F|F|F|F|F|F|F|F|F|F|F");
  set("COR", "01", "0|123|*9");
  set("COR", "A02", "#1");
  set("COR_Group", "01", "01|05|12");
  set("Route_Map_Digit", "001", "123|1|03|0|30");
  set("Route_Map_Digit", "002", "456|0|101|1|F");
  set("Group_Out", "02", "003|004");
  set("Assign", "Now", "2");
  set("Assign", "001", "11|0|001|F|F");
  set("Assign", "002", "12|0|002|F|F");
  set("Name", "Now", "2");
  set("Name", "001", "Reception");
  set("Name", "002", "Sales desk 2");
  set("HuntGroup", "03", "002");
  set("Account", "001", "123|4567|005|2|1|30");
  set("BOSS", "01", "005|002");
  set("E1Map", "01", "001|002");
  set("RunScript", "Data", "1|2");
}

}  // namespace transfertest
