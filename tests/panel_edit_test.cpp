// The editor's operations on the designer fixture's panel.cfg: each edit changes
// exactly its lines, a hostile edit changes nothing and says why, and undo and
// redo go back and forth across saves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/files/panel_edit.h"

namespace {

namespace fs = std::filesystem;
using namespace host;

// SOURCE_DIR comes from the build. Only TempPanel's copy of this fixture is ever opened for
// saving, so the fixture itself is never written.
const std::string kFixture = std::string(SOURCE_DIR) + "/tests/fixtures/designer_aircraft/panel/panel.cfg";

std::string read_bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only what this catalog lists can be used by an edit. AddGauge with another module or gauge is
// refused, and so is WindowBackground with another bitmap name.
EditCatalog catalog() {
    EditCatalog c;
    // The width and height here are the kind's defaults. An added Altimeter is written with width
    // 150, and a pasted "Magneto 1" with width 0 gets 40. known_gauge_options fills in the options
    // and sets options_known.
    auto kind = [](const char* module, const char* gauge, int w, int h) {
        GaugeKind k{module, gauge, w, h, {}, false};
        k.options = known_gauge_options(gauge, &k.options_known);
        return k;
    };
    c.gauges = {kind("Korvane", "Airspeed", 150, 150),        kind("Korvane", "Altimeter", 150, 150),
                kind("Korvane", "Radios_Toggle", 19, 19),     kind("Korvane", "Registration", 150, 25),
                kind("Korvane", "Radio_COM_SK10", 175, 60),   kind("Sollwick", "Magneto 1", 40, 80)};
    c.backgrounds = {"panel_background.bmp", "panel_background_1280.bmp"};
    return c;
}

// The fixture is parsed again on each call. Tests that need one fixed starting point copy a single
// base instead.
PanelDocument fixture() { return PanelDocument::parse(read_bytes(kFixture), kFixture); }

// The id of gauge `index` of window `window`.
uint64_t gauge_id(const PanelDocument& doc, int window, size_t index) {
    // The gauge's line number is turned into that line's id. Edits name gauges by id, so a gauge
    // can still be found after lines around it are added or removed.
    return doc.line_id_at(doc.window(window)->gauges.at(index).line);
}

// What an edit did to the lines: "~N text" for line N (1-based, in the file
// before) rewritten, "-N" for removed, "+N text" for a line new at N (in the file after).
std::set<std::string> line_changes(const PanelDocument& before, const PanelDocument& after) {
    std::set<std::string> out;
    std::multiset<uint64_t> ids_before, ids_after;
    for (const DocumentLine& l : before.lines()) ids_before.insert(l.id);
    for (const DocumentLine& l : after.lines()) ids_after.insert(l.id);
    // The same multiset of ids means no line was added or removed, so lines can be compared
    // position by position. Only rewritten lines show up.
    if (ids_before == ids_after) {
        // Lines changed in place (reordering moves a gauge's line id with it).
        for (size_t i = 0; i < after.lines().size(); ++i)
            if (before.lines()[i].text != after.lines()[i].text || before.lines()[i].end != after.lines()[i].end)
                out.insert("~" + std::to_string(i + 1) + " " + after.lines()[i].text);
        return out;
    }
    // Otherwise each old id is mapped to its old position. An id the old file lacks is an
    // insertion and takes its number in the new file. A known id whose text or line end changed is
    // a rewrite and takes its old number.
    std::map<uint64_t, size_t> old_at;
    for (size_t i = 0; i < before.lines().size(); ++i) old_at[before.lines()[i].id] = i;
    std::set<uint64_t> kept;
    for (size_t i = 0; i < after.lines().size(); ++i) {
        const DocumentLine& l = after.lines()[i];
        auto it = old_at.find(l.id);
        if (it == old_at.end()) {
            out.insert("+" + std::to_string(i + 1) + " " + l.text);
            continue;
        }
        kept.insert(l.id);
        if (before.lines()[it->second].text != l.text || before.lines()[it->second].end != l.end)
            out.insert("~" + std::to_string(it->second + 1) + " " + l.text);
    }
    // Old ids that no longer appear are removals, numbered as in the old file. For example,
    // "position code replaces window_pos" gives "+40 position=4" and "-34".
    for (size_t i = 0; i < before.lines().size(); ++i)
        if (!kept.count(before.lines()[i].id)) out.insert("-" + std::to_string(i + 1));
    return out;
}

// Each case states the full set of line changes in the fixture, so any line touched beyond these
// fails the test. In the resize case the expected 50 equals 300 at the 150 by 25 of the catalog's
// Registration. The delete case shows later gauge keys moving down one: gauge06 becomes gauge05.
// Removing a window also removes its title line, and adding one writes a blank line, the section,
// size_mm, visible=1 and title.
TEST(PanelEdit, OneEditChangesItsLinesOnly) {
    struct Case {
        const char* name;
        std::function<EditOp(const PanelDocument&)> op;
        std::set<std::string> changes;
    };
    const Case cases[] = {
        {"move", [](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 0, 1), 200, 30}}}; },
         {"~24 gauge01=Korvane!Altimeter, 200, 30, 150"}},
        {"move keeps a trailing comment",
         [](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 0, 7), 46, 461}}}; },
         {"~30 gauge07=Korvane!Throttle_Toggle, 46, 461, 19, 19, tTHROTTLE_PANEL   // throttle window"}},
        {"move a gauge without width",
         [](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 0, 4), 361, 181}}}; },
         {"~27 gauge04=Stock_GPS!GPS_Icon, 361, 181"}},
        {"resize, aspect from the bitmap", [](const PanelDocument& d) { return edit::ResizeGauge{gauge_id(d, 0, 5), 300, 0}; },
         {"~28 gauge05=Korvane!Registration, 600, 440, 300, 50"}},
        {"resize, width alone keeps the bitmap's aspect",
         [](const PanelDocument& d) { return edit::ResizeGauge{gauge_id(d, 0, 0), 160, 0}; },
         {"~23 gauge00=Korvane!Airspeed, 20, 20, 160"}},
        {"resize freely", [](const PanelDocument& d) { return edit::ResizeGauge{gauge_id(d, 0, 0), 160, 120, false}; },
         {"~23 gauge00=Korvane!Airspeed, 20, 20, 160, 120"}},
        {"parameter text", [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), "tGPS_PANEL"}; },
         {"~29 gauge06=Korvane!Radios_Toggle, 20, 460, 19, 19, tGPS_PANEL"}},
        {"parameter text removed", [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), ""}; },
         {"~29 gauge06=Korvane!Radios_Toggle, 20, 460, 19, 19"}},
        {"size_mm", [](const PanelDocument&) { return edit::WindowSize{1, 720, 430}; }, {"~33 size_mm=720,430"}},
        {"size_mm width alone", [](const PanelDocument&) { return edit::WindowSize{0, 820, 0}; }, {"~15 size_mm=820"}},
        {"visible", [](const PanelDocument&) { return edit::WindowVisible{1, true}; }, {"~37 visible=1"}},
        {"ident by name", [](const PanelDocument&) { return edit::WindowIdent{2, "COMPASS_PANEL"}; },
         {"~47 ident=COMPASS_PANEL"}},
        {"title in [Window Titles]", [](const PanelDocument&) { return edit::WindowTitle{2, "Mags"}; },
         {"~9 Window02=Mags"}},
        {"background from the folder", [](const PanelDocument&) { return edit::WindowBackground{0, "panel_background_1280.bmp"}; },
         {"~13 file=panel_background_1280.bmp"}},
        {"new background key after the window's keys",
         [](const PanelDocument&) { return edit::WindowBackground{2, "panel_background.bmp"}; },
         {"+51 file=panel_background.bmp"}},
        {"position code replaces window_pos", [](const PanelDocument&) { return edit::WindowPosition{1, 4}; },
         {"+40 position=4", "-34"}},
        {"window_pos and window_size", [](const PanelDocument&) { return edit::WindowPlace{1, 0.25, 0.5, 0.5, 0.25}; },
         {"~34 window_pos=0.250,0.500", "~35 window_size=0.500,0.250"}},
        {"add a gauge", [](const PanelDocument&) { return edit::AddGauge{2, "Korvane", "Altimeter", 5, 100}; },
         {"+53 gauge02=Korvane!Altimeter, 5, 100, 150"}},
        {"paste two into two windows",
         [](const PanelDocument&) {
             // A pasted Magneto 1 with width 0 takes the catalog's 40, and the Airspeed keeps its
             // own 80. A height of 0 writes no height field. Each new line is numbered as in the
             // file after the edit.
             return edit::AddGauges{{{3, "Korvane", "Airspeed", 10, 120, 80, 0, ""},
                                     {2, "Sollwick", "Magneto 1", 10, 100, 0, 0, ""}}};
         },
         {"+53 gauge02=Sollwick!Magneto 1, 10, 100, 40", "+62 gauge01=Korvane!Airspeed, 10, 120, 80"}},
        {"delete renumbers the later keys",
         [](const PanelDocument& d) { return edit::DeleteGauges{{gauge_id(d, 0, 5)}}; },
         {"-28", "~29 gauge05=Korvane!Radios_Toggle, 20, 460, 19, 19, tRADIO_STACK_PANEL",
          "~30 gauge06=Korvane!Throttle_Toggle, 45, 460, 19, 19, tTHROTTLE_PANEL   // throttle window"}},
        {"bring forward swaps two lines, keys in order",
         [](const PanelDocument& d) { return edit::Reorder{gauge_id(d, 2, 0), true}; },
         {"~51 gauge00=Sollwick!Magneto 2, 60, 10, 40", "~52 gauge01=Sollwick!Magneto 1, 10, 10, 40"}},
        {"align top", [](const PanelDocument& d) { return edit::Align{{gauge_id(d, 0, 0), gauge_id(d, 0, 6)}, edit::Edge::top}; },
         {"~29 gauge06=Korvane!Radios_Toggle, 20, 20, 19, 19, tRADIO_STACK_PANEL"}},
        {"add a window",
         [](const PanelDocument&) { return edit::AddWindow{7, 200, 100, "Lights"}; },
         {"+61 ", "+62 [Window07]", "+63 size_mm=200,100", "+64 visible=1", "+65 title=Lights"}},
        {"remove a window and its title",
         [](const PanelDocument&) { return edit::RemoveWindow{3}; },
         {"-10", "-54", "-55", "-56", "-57", "-58", "-59", "-60", "-61"}},
    };
    // Every case copies this base, so no case sees another case's edit.
    const PanelDocument base = fixture();
    const EditCatalog cat = catalog();
    for (const Case& c : cases) {
        PanelDocument doc = base;
        // apply_edit changes doc in place and reports through EditResult.
        EditResult r = apply_edit(doc, c.op(doc), cat);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
        EXPECT_EQ(line_changes(base, doc), c.changes) << c.name;
        // gtest only streams the message when the check fails, which means problems is not empty
        // and front() is valid.
        EXPECT_TRUE(r.problems.empty()) << c.name << ": " << r.problems.front();
    }
}

// Every case must be refused, with an error that contains the given text, and must leave the
// document byte for byte as it was. Positions must lie inside the window's size_mm: 0 to 700 and 0
// to 420 in window 1. Sizes run from 1 to 8192. Parameter text must be one line of valid UTF-8, at
// most 255 bytes, with no "//" and no NUL.
TEST(PanelEdit, HostileEditsChangeNothingAndSayWhy) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        const char* name;
        std::function<EditOp(const PanelDocument&)> op;
        const char* answer;  // a part of the error
    };
    const Case cases[] = {
        {"NaN x", [&](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 0, 0), nan, 1}}}; }, "NaN"},
        {"infinite y", [&](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 0, 0), 1, inf}}}; }, "infinite"},
        {"beyond size_mm", [](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 1, 0), 701, 10}}}; }, "from 0 to 700"},
        {"negative x", [](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 1, 0), -1, 10}}}; }, "from 0 to 700"},
        {"one bad place of two moves neither",
         [](const PanelDocument& d) { return edit::MoveGauges{{{gauge_id(d, 1, 0), 5, 5}, {gauge_id(d, 1, 1), 5, 421}}}; }, "from 0 to 420"},
        {"NaN size", [&](const PanelDocument& d) { return edit::ResizeGauge{gauge_id(d, 0, 0), nan, 0}; }, "NaN"},
        {"huge size", [](const PanelDocument& d) { return edit::ResizeGauge{gauge_id(d, 0, 0), 1e300, 0}; }, "from 1 to 8192"},
        {"negative size", [](const PanelDocument& d) { return edit::ResizeGauge{gauge_id(d, 0, 0), 100, -5, false}; }, "from 1 to 8192"},
        {"zero window size", [](const PanelDocument&) { return edit::WindowSize{0, 0, 100}; }, "from 1 to"},
        {"unknown module", [](const PanelDocument&) { return edit::AddGauge{0, "Evil", "Airspeed", 1, 1}; }, "unknown module 'Evil'"},
        {"unknown gauge", [](const PanelDocument&) { return edit::AddGauge{0, "Korvane", "Nope", 1, 1}; }, "has no gauge 'Nope'"},
        {"newline in the parameter text",
         [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), "tX\ngauge99=Evil!X, 1, 1"}; }, "one line"},
        {"carriage return", [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), "tX\r"}; }, "one line"},
        {"comment marker", [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), "tX // y"}; }, "'//'"},
        {"NUL byte",
         [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), std::string("tX\0y", 4)}; }, "NUL"},
        {"over the line limit",
         [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), std::string(256, 'x')}; }, "longer than 255"},
        {"not UTF-8", [](const PanelDocument& d) { return edit::SetParameters{gauge_id(d, 0, 6), "t\xff"}; }, "UTF-8"},
        {"window beyond the numbers", [](const PanelDocument&) { return edit::WindowVisible{1000001, true}; }, "beyond the window numbers"},
        {"negative window", [](const PanelDocument&) { return edit::AddWindow{-1, 10, 10, ""}; }, "beyond the window numbers"},
        {"no such window", [](const PanelDocument&) { return edit::WindowVisible{9, true}; }, "no window 9"},
        {"window there already", [](const PanelDocument&) { return edit::AddWindow{2, 10, 10, ""}; }, "already"},
        {"title with a line break", [](const PanelDocument&) { return edit::WindowTitle{0, "A\nB"}; }, "one line"},
        {"background not in the folder", [](const PanelDocument&) { return edit::WindowBackground{0, "../../etc/passwd"}; },
         "not one of the bitmaps"},
        {"unknown ident", [](const PanelDocument&) { return edit::WindowIdent{0, "NOWHERE"}; }, "window name"},
        {"ident another window has", [](const PanelDocument&) { return edit::WindowIdent{0, "THROTTLE_PANEL"}; }, "has that ident"},
        {"position code", [](const PanelDocument&) { return edit::WindowPosition{0, 9}; }, "from 0"},
        {"fraction", [&](const PanelDocument&) { return edit::WindowPlace{1, 0.1, nan, 0.5, 0.5}; }, "fraction"},
        {"first gauge sent backward", [](const PanelDocument& d) { return edit::Reorder{gauge_id(d, 2, 0), false}; }, "first already"},
        {"align one gauge", [](const PanelDocument& d) { return edit::Align{{gauge_id(d, 2, 0)}, edit::Edge::left}; }, "at least 2"},
        {"align across windows",
         [](const PanelDocument& d) { return edit::Align{{gauge_id(d, 2, 0), gauge_id(d, 1, 0)}, edit::Edge::left}; }, "one window"},
    };
    const PanelDocument base = fixture();
    const EditCatalog cat = catalog();
    for (const Case& c : cases) {
        PanelDocument doc = base;
        EditResult r = apply_edit(doc, c.op(doc), cat);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.error.find(c.answer), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(doc.text(), base.text()) << c.name;
    }

    // A gauge another page deleted meanwhile: every edit of it is refused.
    PanelDocument doc = base;
    // The gauge is deleted first, so that each edit below names an id that no longer has a line.
    const uint64_t gone = gauge_id(doc, 0, 1);
    ASSERT_TRUE(apply_edit(doc, edit::DeleteGauges{{gone}}, cat).ok);
    const std::string after_delete = doc.text();
    for (const EditOp& op : std::vector<EditOp>{edit::MoveGauges{{{gone, 1, 1}}}, edit::ResizeGauge{gone, 10, 10},
                                                 edit::SetParameters{gone, "x"}, edit::DeleteGauges{{gone}},
                                                 edit::Reorder{gone, true}, edit::DuplicateGauges{{gone}}}) {
        EditResult r = apply_edit(doc, op, cat);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("no longer in the panel"), std::string::npos) << r.error;
        // A refused edit on a missing gauge must also leave the text as the delete left it.
        EXPECT_EQ(doc.text(), after_delete);
    }
}

// parameter_problems returns warnings, not errors. An empty list means the text reads cleanly.
// Each expected problem is looked for as a substring of all warnings joined together. A gauge that
// takes no options, such as Airspeed, gets a warning for any text at all.
TEST(PanelEdit, ParameterTextIsCheckedAsTheGaugeReadsIt) {
    const EditCatalog cat = catalog();
    const GaugeKind& toggle = *cat.find("Korvane", "Radios_Toggle");
    const GaugeKind& plate = *cat.find("Korvane", "Registration");
    const GaugeKind& dial = *cat.find("Korvane", "Airspeed");
    struct Case {
        const GaugeKind& kind;
        const char* text;
        const char* problem;  // "" for none
    };
    const Case cases[] = {
        {toggle, "tRADIO_STACK_PANEL", ""},
        {toggle, "o50 c10", ""},
        {toggle, "tRADIO_STACK_PANEL hTOGGLE_RADIO_WINDOW", ""},
        {toggle, "tRADIO_STAK", "no window name or number"},
        {toggle, "p", "no number after 'p'"},
        {toggle, "hNOTHING", "not a tooltip name"},
        {toggle, "x50", "unknown option 'x'"},
        {toggle, "t50 # zz", ""},
        {plate, "tD-EABC", ""},
        {plate, "r255 g0 b0 fArial black", ""},
        {plate, "r300", "at most 255"},
        {plate, "rx", "no number after 'r'"},
        {dial, "anything", "reads no parameter text"},
    };
    for (const Case& c : cases) {
        auto problems = parameter_problems(c.text, c.kind);
        std::string all;
        for (const auto& p : problems) all += p + "; ";
        if (*c.problem == '\0') {
            EXPECT_TRUE(problems.empty()) << c.text << ": " << all;
        } else {
            EXPECT_NE(all.find(c.problem), std::string::npos) << c.text << ": " << all;
        }
    }

    // The edit is made (the designer may mean it) and the problem comes with it.
    PanelDocument doc = fixture();
    // A parameter warning does not refuse the edit. The edit is applied and the result carries one
    // problem that names the gauge kind.
    EditResult r = apply_edit(doc, edit::SetParameters{gauge_id(doc, 0, 6), "tRADIO_STAK"}, cat);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].find("Radios_Toggle"), std::string::npos) << r.problems[0];
}

// The folder is named after the process id and cleared both first and on destruction, so leftovers
// from an earlier run do not get in the way.
struct TempPanel {
    fs::path dir;
    std::string path;
    TempPanel() {
        dir = fs::temp_directory_path() / ("panel_edit_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "panel.cfg").string();
        fs::copy_file(kFixture, path);
    }
    ~TempPanel() { fs::remove_all(dir); }
};

// texts[i] is the text after i moves. There are 300 undos, each landing on texts[i] from 299 down
// to 0. They cross the save made at move 150, because saving does not cut the history.
TEST(PanelEditor, UndoAndRedoManyStepsAcrossASave) {
    TempPanel t;
    PanelEditor editor(PanelFile::open(t.path), catalog());
    const std::string original = editor.document().text();
    const uint64_t gauge = gauge_id(editor.document(), 0, 0);
    std::vector<std::string> texts{original};
    for (int i = 1; i <= 300; ++i) {
        ASSERT_TRUE(editor.apply(edit::MoveGauges{{{gauge, double(i), 20}}}).ok);
        texts.push_back(editor.document().text());
        if (i == 150) {
            ASSERT_EQ(editor.save().kind, SaveOutcome::Kind::saved);
            // Right after a save the editor counts as unmodified. The later 150 moves make it
            // modified again.
            EXPECT_FALSE(editor.modified());
        }
    }
    EXPECT_TRUE(editor.modified());
    for (int i = 299; i >= 0; --i) {
        ASSERT_TRUE(editor.undo()) << i;
        EXPECT_EQ(editor.document().text(), texts[size_t(i)]) << i;
    }
    // Once every step is undone, undo reports false and leaves the text alone.
    EXPECT_FALSE(editor.undo());
    EXPECT_EQ(editor.document().text(), original) << "back before the save";
    for (int i = 1; i <= 300; ++i) ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.document().text(), texts.back());
    EXPECT_FALSE(editor.redo());
    // A refused edit is no step.
    const uint64_t version = editor.version();
    // x = -5 lies outside the window, so the edit is refused and the version number stays the
    // same.
    EXPECT_FALSE(editor.apply(edit::MoveGauges{{{gauge, -5, 20}}}).ok);
    EXPECT_EQ(editor.version(), version);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.document().text(), texts[299]);
    // A new edit after undo drops the redo steps.
    ASSERT_TRUE(editor.apply(edit::WindowVisible{1, true}).ok);
    EXPECT_FALSE(editor.can_redo());
}

// Edits and saves alternate, with saves after moves 0, 3, 6 and so on up to 18, plus a final save.
// The file must hold the last value of each gauge: a ends at 30 + 19 = 49, and b at 60 + 19 % 40 =
// 79.
TEST(PanelEditor, EditsBetweenSavesAreAllOnDiskAndAnExternalChangeIsRefused) {
    TempPanel t;
    PanelEditor editor(PanelFile::open(t.path), catalog());
    const uint64_t a = gauge_id(editor.document(), 0, 0), b = gauge_id(editor.document(), 2, 1);
    // Edits and saves interleaved, as pages keep editing while one saves.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(editor.apply(edit::MoveGauges{{{a, double(30 + i), 20}}}).ok);
        if (i % 3 == 0) {
            ASSERT_EQ(editor.save().kind, SaveOutcome::Kind::saved);
        }
        ASSERT_TRUE(editor.apply(edit::MoveGauges{{{b, double(60 + i % 40), 10}}}).ok);
    }
    ASSERT_EQ(editor.save().kind, SaveOutcome::Kind::saved);
    PanelConfig saved = read_panel_config(t.path);
    EXPECT_EQ(saved.windows[0].gauges[0].x, 49);
    EXPECT_EQ(saved.windows[2].gauges[1].x, 79);

    // Another program changes the file: the save is refused, the edits stay.
    std::ofstream(t.path, std::ios::app) << "; touched\n";
    ASSERT_TRUE(editor.apply(edit::WindowVisible{3, true}).ok);
    SaveOutcome out = editor.save();
    EXPECT_EQ(out.kind, SaveOutcome::Kind::changed_on_disk);
    EXPECT_NE(read_bytes(t.path).find("; touched"), std::string::npos);
    // Save as a new name works; reload reads the disk and can be undone.
    EXPECT_EQ(editor.save_as("panel_new.cfg").kind, SaveOutcome::Kind::saved);
    // The visibility edit made before the refused save is still held, and save_as writes it to the
    // new file.
    EXPECT_EQ(read_panel_config((t.dir / "panel_new.cfg").string()).windows[3].visible, true);
    std::ofstream(t.dir / "panel_new.cfg", std::ios::app) << "; touched again\n";
    // reload returns an empty string when it succeeds. It reads the file again and becomes an undo
    // step, so one undo takes the text back to before the reload.
    EXPECT_EQ(editor.reload(), "");
    EXPECT_NE(editor.document().text().find("; touched again"), std::string::npos);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.document().text().find("; touched again"), std::string::npos);
}

}  // namespace
