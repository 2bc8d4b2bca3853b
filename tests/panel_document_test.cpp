// The panel file as the editor holds and writes it: every byte read comes back
// unless it was edited; saving is whole or nothing, keeps the previous file and
// never overwrites a file changed on disk since it was read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/files/panel_document.h"

namespace {

namespace fs = std::filesystem;
using host::PanelConfigError;
using host::PanelDocument;
using host::PanelFile;
using host::SaveOutcome;

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh folder of the test's own.
struct Folder {
    fs::path dir;
    explicit Folder(const std::string& name) {
        dir = fs::temp_directory_path() / ("panel_document_test_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Every panel file the tests and the fuzz corpora hold, the shipped ones too.
std::vector<fs::path> panel_files() {
    std::vector<fs::path> out;
    for (const char* root : {"tests", "examples", "release"}) {
        fs::path base = fs::path(SOURCE_DIR) / root;
        if (!fs::exists(base)) continue;
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            if (!e.is_regular_file() || e.path().string().find("node_modules") != std::string::npos) continue;
            const bool corpus = e.path().parent_path().filename() == "panel_config";
            if (corpus || e.path().extension() == ".cfg") out.push_back(e.path());
        }
    }
    return out;
}

TEST(PanelDocument, EveryPanelFileComesBackByteForByte) {
    auto files = panel_files();
    ASSERT_GE(files.size(), 10u) << "the corpora and fixtures were not found under " << SOURCE_DIR;
    int read = 0;
    Folder folder("roundtrip");
    for (const fs::path& p : files) {
        const std::string bytes = read_bytes(p);
        try {
            PanelDocument doc = PanelDocument::parse(bytes, p.string());
            EXPECT_EQ(doc.text(), bytes) << p;
            // An empty change and a line replaced by itself change nothing either.
            PanelDocument::Change same(doc);
            if (!doc.lines().empty()) same.replace(0, doc.lines()[0].text);
            EXPECT_EQ(doc.changed(same).text(), bytes) << p;
            // Saved with no edit, the file on disk is the same bytes.
            fs::path copy = folder.dir / "panel.cfg";
            write_bytes(copy, bytes);
            PanelFile file = PanelFile::open(copy.string());
            SaveOutcome out = file.save(file.document());
            ASSERT_EQ(out.kind, SaveOutcome::Kind::saved) << out.message;
            EXPECT_EQ(read_bytes(copy), bytes) << p;
            EXPECT_EQ(read_bytes(out.backup), bytes) << p;
            fs::remove(out.backup);
            ++read;
        } catch (const PanelConfigError&) {
            // A file the reader refuses is not opened for editing at all.
            EXPECT_THROW(PanelFile::open(p.string()), PanelConfigError) << p;
        }
    }
    EXPECT_GE(read, 8) << "most panel files read";
}

TEST(PanelDocument, ChangedLinesKeepTheirNeighboursAndLineEnds) {
    const std::string crlf = "// head\r\n[Window00]\r\nSize_MM = 800  // wide\r\n\r\ngauge00=A!B, 1, 2\r\n";
    PanelDocument doc = PanelDocument::parse(crlf, "p.cfg");
    ASSERT_EQ(doc.lines().size(), 5u);
    PanelDocument::Change c(doc);
    c.replace(4, "gauge00=A!B, 5, 6");
    c.insert(5, "gauge01=A!C, 7, 8");
    PanelDocument after = doc.changed(c);
    EXPECT_EQ(after.text(),
              "// head\r\n[Window00]\r\nSize_MM = 800  // wide\r\n\r\ngauge00=A!B, 5, 6\r\ngauge01=A!C, 7, 8\r\n")
        << "a new line takes the file's CR LF";
    EXPECT_EQ(after.config().windows[0].gauges.size(), 2u);
    EXPECT_EQ(after.lines()[4].id, doc.lines()[4].id) << "an edited line keeps its id";

    // A last line without a line end gets one when a line goes after it; the new last has none.
    PanelDocument bare = PanelDocument::parse("[Window00]\ngauge00=A!B, 1, 2", "p.cfg");
    PanelDocument::Change add(bare);
    add.insert(2, "gauge01=A!C, 3, 4");
    EXPECT_EQ(bare.changed(add).text(), "[Window00]\ngauge00=A!B, 1, 2\ngauge01=A!C, 3, 4");

    // A change whose text does not read is refused and the document is as it was.
    PanelDocument::Change broken(doc);
    broken.replace(4, "gauge00=A!B, x, 2");
    EXPECT_THROW(doc.changed(broken), PanelConfigError);
    EXPECT_EQ(doc.text(), crlf);

    auto [head, value] = host::split_key_line("Size_MM = 800  // wide");
    EXPECT_EQ(head, "Size_MM = ");
    EXPECT_EQ(value, "800  // wide");
    EXPECT_EQ(host::line_key("  Size_MM = 800"), "size_mm");
    EXPECT_EQ(host::line_key("// gauge00=A!B,1,2"), "");
}

TEST(PanelFile, SavingKeepsNumberedBackupsAndLeavesNoTemporaryFile) {
    Folder folder("backup");
    fs::path panel = folder.dir / "panel.cfg";
    write_bytes(panel, "[Window00]\nsize_mm=100,100\n");
    PanelFile file = PanelFile::open(panel.string());
    for (int step = 1; step <= 3; ++step) {
        PanelDocument::Change c(file.document());
        c.replace(1, "size_mm=" + std::to_string(100 + step) + ",100");
        SaveOutcome out = file.save(file.document().changed(c));
        ASSERT_EQ(out.kind, SaveOutcome::Kind::saved) << out.message;
        EXPECT_EQ(out.backup, panel.string() + "." + std::to_string(step) + ".bak");
        EXPECT_EQ(read_bytes(out.backup), "[Window00]\nsize_mm=" +
                                              (step == 1 ? std::string("100") : std::to_string(99 + step)) +
                                              ",100\n");
    }
    EXPECT_EQ(read_bytes(panel), "[Window00]\nsize_mm=103,100\n");
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"panel.cfg", "panel.cfg.1.bak", "panel.cfg.2.bak", "panel.cfg.3.bak"}));
}

TEST(PanelFile, AFileChangedOnDiskIsNotOverwritten) {
    Folder folder("conflict");
    fs::path panel = folder.dir / "panel.cfg";
    write_bytes(panel, "[Window00]\nsize_mm=100,100\n");
    PanelFile file = PanelFile::open(panel.string());
    PanelDocument::Change c(file.document());
    c.replace(1, "size_mm=200,100");
    PanelDocument edited = file.document().changed(c);

    write_bytes(panel, "[Window00]\nsize_mm=300,100\n");  // another program wrote it
    SaveOutcome out = file.save(edited);
    EXPECT_EQ(out.kind, SaveOutcome::Kind::changed_on_disk);
    EXPECT_EQ(read_bytes(panel), "[Window00]\nsize_mm=300,100\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"panel.cfg"}) << "nothing written, no backup";

    // Save as: new names in the same folder only.
    struct Case {
        const char* name;
        bool saved;
    };
    const Case cases[] = {
        {"../outside.cfg", false}, {"/tmp/abs.cfg", false}, {"sub\\x.cfg", false}, {".hidden.cfg", false},
        {"panel.cfg", false},  // there already
        {"panel.txt", false}, {"bad\nname.cfg", false}, {"", false}, {"panel_edited.cfg", true},
    };
    for (const Case& k : cases) {
        SaveOutcome as = file.save_as(edited, k.name);
        EXPECT_EQ(as.kind == SaveOutcome::Kind::saved, k.saved) << k.name << ": " << as.message;
    }
    EXPECT_EQ(read_bytes(folder.dir / "panel_edited.cfg"), "[Window00]\nsize_mm=200,100\n");
    EXPECT_EQ(file.path(), (folder.dir / "panel_edited.cfg").string()) << "the new file is the panel file now";
    EXPECT_EQ(read_bytes(panel), "[Window00]\nsize_mm=300,100\n");

    // Reload reads the disk again; saving is allowed from then on.
    PanelFile other = PanelFile::open(panel.string());
    write_bytes(panel, "[Window00]\nsize_mm=400,100\n");
    EXPECT_TRUE(other.changed_on_disk());
    EXPECT_EQ(other.reload().config().windows[0].size_x, 400);
    EXPECT_FALSE(other.changed_on_disk());
    EXPECT_EQ(other.save(other.document()).kind, SaveOutcome::Kind::saved);
}

TEST(PanelFile, AFailedWriteLeavesNoTemporaryFile) {
    Folder folder("failed");
    // A folder where the file should go: the rename over it fails (as root too).
    fs::create_directories(folder.dir / "panel.cfg" / "inside");
    std::string error;
    EXPECT_FALSE(host::write_file_atomically((folder.dir / "panel.cfg").string(), "x", nullptr, &error));
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"panel.cfg"});
    EXPECT_TRUE(fs::is_directory(folder.dir / "panel.cfg" / "inside"));
}

}  // namespace
