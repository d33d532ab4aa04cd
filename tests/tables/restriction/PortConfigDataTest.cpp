// The port configuration profiles as their window holds them: what the controls show of a
// stored profile, what is stored back, the key filters of the boxes and the save.
#include "ProfileTablesFixture.h"

#include "tables/restriction/PortConfigData.h"

using namespace tablestest;
using tables::PortConfigData;
using tables::ProfileView;

namespace {

// A file with groups 1, 5 and 12 holding classes and profile 1 as given.
QStringList fileWith(const char* profile1) {
  // Group 04 is listed but holds no class, so it never appears among the group choices the tests
  // expect.
  return {s("[COR_Group]"), s("Max=15"), s("01=01"), s("05=02|03"), s("12=04"), s("04="),
          s("[PortConfig]"), s("01=") + s(profile1)};
}

}  // namespace

class PortConfigDataTest : public ProfileTablesTest {
 protected:
  // Rewrites the file and loads a fresh PortConfigData each call, so every case in a loop starts
  // from its own file.
  PortConfigData load(const char* profile1) {
    writeFile(fileWith(profile1));
    PortConfigData data;
    data.load(path);
    return data;
  }
};

TEST_F(PortConfigDataTest, GroupChoicesAreTheGroupsWithClasses) {
  PortConfigData data = load("");
  // The blank item comes first, then the groups in number order: "COR Group 5" comes before "COR
  // Group 12", which is not text order.
  EXPECT_EQ(data.groupItems(), (QStringList{s(" "), s("COR Group 1"), s("COR Group 5"), s("COR Group 12")}));
  // Without a "Max" key the groups are offered all the same.
  writeFile({s("[COR_Group]"), s("03=01")});
  // Loading again into the same object replaces the earlier groups; group 3 is the only one left.
  data.load(path);
  EXPECT_EQ(data.groupItems(), (QStringList{s(" "), s("COR Group 3")}));
}

TEST_F(PortConfigDataTest, ShowDecodesEveryField) {
  ProfileView empty;
  empty.transfer = s("OFF");
  empty.cid = s("OFF");
  empty.connect = s("No");
  empty.music = s("Internal");
  empty.setCO = empty.setTOIn = empty.hangOn = s("0");
  empty.oe = s("None");
  empty.transTO = s("Default");
  // An empty stored text shows these defaults, and marksChanged stays false.
  EXPECT_EQ(load("").show(1), empty);

  ProfileView full = empty;
  full.classDay = s("COR Group 5");
  full.classNight = s("COR Group 12");
  full.transfer = s("ON");
  full.cid = s("MDMF");
  full.connect = s("20 PPS");
  full.music = s("VM on CO");
  full.setCO = s("05");
  full.setTOIn = s("255");
  full.oe = s("9");
  full.hotOper = s("0123456789");
  full.hook = true;
  full.reverse = 3;
  full.notPrint = true;
  full.linkTrunk = true;
  full.trunk = 30;
  full.warning = true;
  full.hangOn = s("7");
  full.holdCOR = s("COR Group 1");
  full.transTO = s("16 Rings Disc");
  // Traced: music code 4 shows "VM on CO", a trunk of 30 also sets linkTrunk, hold class 1 shows
  // "COR Group 1", and ring time-out 255 shows "16 Rings Disc".
  EXPECT_EQ(load("05|12|1|2|3|4|05|255|9|0123456789|1|3|0|1|30|1|7|1|255").show(1), full);

  // Each record is expected to show as the empty view with only the edits its function makes.
  const struct {
    const char* record;
    ProfileView (*expect)(ProfileView);
  } cases[] = {
      {"5|4|7|9|9|9|0|0|12|F|0|5|0|0|31|0|0|13|0",  // unknown codes, empty group, ring "0"
       [](ProfileView v) {
         v.classDay = s("COR Group 5");
         // Only the ring time-out "0" sets marksChanged; the second case, with ring "20", leaves
         // it false.
         v.marksChanged = true;
         // An external code of 12, outside the list, shows as an empty string, while the other
         // unknown codes (transfer 7, CID 9, music 9) fall back to their defaults.
         v.oe = QString();
         return v;
       }},
      {"F|F|0|0|0|0|0|0|0|F|0|0|0|0|7|0|0|F|20",
       [](ProfileView v) {
         // A nonzero field 15 turns on the link and gives the trunk number; a ring time-out of 20
         // has no item and shows empty.
         v.linkTrunk = true;
         v.trunk = 7;
         v.transTO = QString();
         return v;
       }},
      {"F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0", [](ProfileView v) { return v; }},  // 16 fields
      {"F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|16", [](ProfileView v) {
         // Ring "16" is shown as its plain text, unlike 255, which shows "16 Rings Disc".
         v.transTO = s("16");
         return v;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(load(c.record).show(1), c.expect(empty));
  }
}

// A field the user did not touch keeps the text the file held, even where the controls show
// something else; an empty field takes what the controls show, and a ring transfer time-out
// of "0" becomes "8".
TEST_F(PortConfigDataTest, UntouchedFieldsKeepTheirStoredText) {
  // In the second case, the night class "7" comes back as "07", although no field was touched.
  const struct {
    const char* stored;
    const char* written;  // after the profile was shown and stored without an edit
  } cases[] = {
      {"05|12|1|2|3|4|05|255|9|0123456789|1|3|0|1|30|1|7|1|255",
       "05|12|1|2|3|4|05|255|9|0123456789|1|3|0|1|30|1|7|1|255"},
      {"04|7|7|9|9|9|300|0|12|F|2|5|0|0|31|0|0|13|20",
       "04|07|7|9|9|9|300|0|12|F|2|5|0|0|31|0|0|13|20"},
      {"", "F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"},
      {"F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0", "F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"},
      {"F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|0", "F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PortConfigData data = load(c.stored);
    // An empty touched set means every field goes through the untouched path.
    data.store(1, data.show(1), {});
    EXPECT_EQ(PortConfigData::record(data.profile(1)), s(c.written));
  }
}

// What an edited control stores, field by field; typed or pasted values outside a field's
// range are held to it.
TEST_F(PortConfigDataTest, TouchedFieldsTakeTheControls) {
  const struct {
    int field;
    void (*edit)(ProfileView&);
    const char* text;
  } cases[] = {
      {1, [](ProfileView& v) { v.classDay = s("COR Group 5"); }, "05"},
      {1, [](ProfileView& v) { v.classDay = s(" "); }, "F"},
      {2, [](ProfileView& v) { v.classNight = s("COR Group 12"); }, "12"},
      {3, [](ProfileView& v) { v.transfer = s("OFF"); }, "0"},
      {4, [](ProfileView& v) { v.cid = s("SDMF"); }, "1"},
      {5, [](ProfileView& v) { v.connect = s("10 PPS"); }, "2"},
      {6, [](ProfileView& v) { v.music = s("External 2"); }, "2"},
      {7, [](ProfileView& v) { v.setCO = s("256"); }, "255"},
      {7, [](ProfileView& v) { v.setCO = s(""); }, "0"},
      {8, [](ProfileView& v) { v.setTOIn = s("1a2"); }, "12"},
      {9, [](ProfileView& v) { v.oe = s("None"); }, "0"},
      {10, [](ProfileView& v) { v.hotOper = s("12345678901234"); }, "123456789012"},
      {10, [](ProfileView& v) { v.hotOper = s("12-34"); }, "1234"},
      {10, [](ProfileView& v) { v.hotOper = s(""); }, "F"},
      {12, [](ProfileView& v) { v.reverse = 2; }, "2"},
      {14, [](ProfileView& v) { v.notPrint = false; }, "0"},
      {15, [](ProfileView& v) { v.trunk = 7; }, "7"},
      {15, [](ProfileView& v) { v.linkTrunk = false; }, "0"},
      {15, [](ProfileView& v) { v.trunk = 0; }, "0"},
      {16, [](ProfileView& v) { v.warning = false; }, "0"},
      {17, [](ProfileView& v) { v.hangOn = s("05"); }, "05"},
      {18, [](ProfileView& v) { v.holdCOR = s("COR Group 12"); }, "12"},
      {18, [](ProfileView& v) { v.holdCOR = s("COR Group 5"); }, "5"},
      {19, [](ProfileView& v) { v.transTO = s("Default"); }, "8"},
      {19, [](ProfileView& v) { v.transTO = s("3"); }, "3"},
      {19, [](ProfileView& v) { v.transTO = QString(); }, "255"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    SCOPED_TRACE(c.text);
    // The base record links trunk 30 and holds a hotline "555", so each edit shows a change
    // against known values.
    PortConfigData data = load("01|01|1|2|3|4|5|6|7|555|1|3|1|1|30|1|9|1|255");
    ProfileView v = data.show(1);
    c.edit(v);
    // Only the edited field is marked touched; the others keep their stored text.
    data.store(1, v, {c.field});
    // The appended separator puts one after field 19, the last, as after every other field.
    EXPECT_EQ(GetField(PortConfigData::record(data.profile(1)) + s("|"), c.field), s(c.text));
  }
}

// The save writes every profile; one equal to an empty record is deleted instead.
TEST_F(PortConfigDataTest, SaveWritesProfilesAndLeavesOutEmptyOnes) {
  // Profile 01 has 16 fields with a one-digit day class, 02 has ring "0", 03 has F in fields 3, 4
  // and 19, and 04 carries two extra fields.
  writeFile({s("[PortConfig]"), s("Max=20"), s("Now=20"),
             s("01=5|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0"),
             s("02=F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|0"),
             s("03=F|F|F|F|0|0|0|0|0|F|0|0|0|0|0|0|0|F|F"),
             s("04=F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8|X|Y")});
  PortConfigData data;
  data.load(path);
  data.store(2, data.show(2), {});  // shown once: "0" becomes "8", so it is kept
  // The save runs inside one ProfileBatch, and both the save and the batch commit must succeed.
  ASSERT_TRUE(inOneWrite([&] { return data.save(path); }));
  // Profile 01 was not shown, yet it is written padded to 19 fields with a two-digit day class,
  // and its F ring time-out is kept.
  EXPECT_EQ(key(s("PortConfig"), s("01")), s("05|F|1|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|F"));
  EXPECT_EQ(key(s("PortConfig"), s("02")), s("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  EXPECT_FALSE(has(s("PortConfig"), s("03")));
  // The extra fields X and Y are dropped, so the record ends at field 19.
  EXPECT_EQ(key(s("PortConfig"), s("04")), s("F|F|0|0|0|0|0|0|0|F|0|0|0|0|0|0|0|F|8"));
  // Keys are written as two digits, "05" to "20", and none of these profiles was in the file.
  for (int j = 5; j <= 20; ++j) EXPECT_FALSE(has(s("PortConfig"), tables::twoDigits(j))) << j;
  EXPECT_EQ(key(s("PortConfig"), s("Max")), s("20"));
  // The saved file must build every table record for both exchange versions.
  expectEveryTableBuilds();
}

// The key filters of the time-out boxes (T) and of the hotline box (H).
TEST_F(PortConfigDataTest, KeyFilters) {
  // accepted is false only for keys outside digits and control codes. passes says whether the key
  // reaches the box, and after is the text held to the box's limit.
  const struct {
    char box;
    const char* text;
    bool selection;
    int key;
    bool accepted, passes;
    const char* after;
  } cases[] = {
      {'T', "", false, '0', true, false, ""},     {'T', "", false, '5', true, true, ""},
      {'T', "2", false, '5', true, true, "2"},    {'T', "25", false, '5', true, true, "25"},
      {'T', "25", false, '6', true, false, "25"}, {'T', "26", false, '0', true, false, "26"},
      {'T', "26", false, 8, true, true, "26"},    {'T', "255", false, '1', true, false, "255"},
      {'T', "255", true, '1', true, true, "255"}, {'T', "2555", false, '1', true, false, "255"},
      {'T', "2555", false, 8, true, true, "255"}, {'T', "0", false, '5', true, true, "0"},
      {'T', "1", false, 'a', false, false, "1"},  {'T', "1", false, '-', false, false, "1"},
      {'T', "1", false, 13, true, true, "1"},     {'T', "99", false, 27, true, false, "99"},
      {'H', "", false, '0', true, true, ""},
      {'H', "12345678901", false, '2', true, true, "12345678901"},
      {'H', "123456789012", false, '3', true, false, "123456789012"},
      {'H', "123456789012", true, '3', true, true, "123456789012"},
      {'H', "1234567890123", false, 8, true, true, "123456789012"},
      {'H', "1", false, '*', false, false, "1"},
      {'H', "1", false, 'A', false, false, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.box) + " " + c.text + " key " + std::to_string(c.key));
    // The box letter picks the filter; both get the same text, selection flag and key.
    const tables::KeyOutcome out = c.box == 'T' ? PortConfigData::timeoutKey(s(c.text), c.selection, c.key)
                                                : PortConfigData::hotlineKey(s(c.text), c.selection, c.key);
    EXPECT_EQ(out.accepted, c.accepted);
    EXPECT_EQ(out.passes, c.passes);
    EXPECT_EQ(out.text, s(c.after));
  }
}
