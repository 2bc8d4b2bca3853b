// The dial faces of the dual-scale instruments as the build drew them, read
// back from their bitmaps: every figure and every mark stands where that face's
// needle points for its value, and nothing stands anywhere else. The needle
// tables are the ones in tests/definitions/ (from the gauges' descriptions), the
// graduation of each face is given below; the art under test is only looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "art/bitmap.h"
#include "host/core/needle_table.h"
#include "tests/definitions/all_gauges.h"
#include "tests/art_test_support.h"

namespace {

using art_test::load;
using art_test::luma;

enum Mark { MINOR = 1, MEDIUM = 2, MAJOR = 3 };

struct TickClass {
    double length = 0, width = 0;  // length 0: the face has no marks of this class
};

// Marks at from, from + step, ... to; values that `skip_every` divides are left out.
struct Series {
    double from, to, step;
    Mark mark;
    double skip_every = 0;
};

struct Face {
    const char* name;
    int bitmap;
    const defs::ElementRow& needle;  // the needle whose table places this face's marks
    double tick_outer;               // every mark runs inwards from this radius
    TickClass classes[3];            // minor, medium, major
    std::vector<Series> graduation;
    double rows_from, rows_to;       // a major mark on each table row with a value in this range
    std::vector<double> figures;     // values that carry a figure
    double figures_from, figures_to;  // figure paint lies in this ring, clear of the marks
    double figure_centres_from;       // figures are centred beyond this radius, labels nearer the middle
};

constexpr double KMH = 1, KNOTS = 1, MS = 256, FPM_1000 = 1300.4799583846413, M = 1, FT = 1;
constexpr double ATA = defs::engine::PSF_PER_ATA, INHG = defs::engine::PSF_PER_INHG;

const Face faces[] = {
    {"Airspeed km/h", 300, defs::airspeed.elements[2], 128, {{9, 2}, {14, 3}, {20, 4}},
     {{80, 750, 10, MINOR, 50}, {100, 750, 50, MEDIUM, 100}, {100, 700, 100, MAJOR}}, 80, 750,
     {80, 200, 300, 400, 500, 600, 700}, 30, 96, 60},
    {"Airspeed knots", 330, defs::airspeed.elements[3], 128, {{9, 2}, {14, 3}, {20, 4}},
     {{40, 400, 5, MINOR, 10}, {50, 400, 10, MEDIUM, 50}, {50, 400, 50, MAJOR}}, 40, 400,
     {40, 100, 150, 200, 250, 300, 350, 400}, 30, 96, 60},
    {"Vertical_Speed m/s", 1120, defs::vertical_speed.elements[3], 133, {{8, 2}, {}, {16, 3.5}},
     {{-15 * MS, 15 * MS, 1 * MS, MINOR, 5 * MS}, {-15 * MS, 15 * MS, 5 * MS, MAJOR}}, 1, 0,
     {-15 * MS, -10 * MS, -5 * MS, 0, 5 * MS, 10 * MS, 15 * MS}, 30, 114, 80},
    {"Vertical_Speed 1000 ft/min", 1160, defs::vertical_speed.elements[2], 133, {{8, 2}, {}, {16, 3.5}},
     {{-2 * FPM_1000, 2 * FPM_1000, 0.5 * FPM_1000, MINOR, FPM_1000},
      {-6 * FPM_1000, 6 * FPM_1000, FPM_1000, MAJOR},
      {2.5 * FPM_1000, 5.5 * FPM_1000, FPM_1000, MINOR},
      {-5.5 * FPM_1000, -2.5 * FPM_1000, FPM_1000, MINOR}},
     1, 0,
     {-6 * FPM_1000, -4 * FPM_1000, -2 * FPM_1000, -1 * FPM_1000, -0.5 * FPM_1000, 0, 0.5 * FPM_1000,
      1 * FPM_1000, 2 * FPM_1000, 4 * FPM_1000, 6 * FPM_1000},
     30, 114, 80},
    {"Altimeter metres", 430, defs::altimeter.elements[8], 133, {{7, 2}, {}, {14, 3.5}},
     {{0, 980, 20 * M, MINOR, 100}, {0, 900, 100 * M, MAJOR}}, 1, 0,
     {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, 95, 117.5, 95},
    {"Altimeter feet", 370, defs::altimeter.elements[6], 133, {{7, 2}, {}, {12, 3.5}},
     {{0, 980, 20 * FT, MINOR, 100}, {0, 900, 100 * FT, MAJOR}}, 1, 0,
     {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, 95, 119.5, 95},
    {"Manifold_Pressure ata", 1080, defs::manifold_pressure.elements[3], 126, {{9, 2}, {}, {22, 4}},
     {{0.6 * ATA, 1.8 * ATA, 0.05 * ATA, MINOR, 0.2 * ATA}, {0.6 * ATA, 1.8 * ATA, 0.2 * ATA, MAJOR}},
     0.55 * ATA, 1.85 * ATA, {0.6 * ATA, 0.8 * ATA, 1 * ATA, 1.2 * ATA, 1.4 * ATA, 1.6 * ATA, 1.8 * ATA}, 30, 101,
     65},
    {"Manifold_Pressure inches of mercury", 1110, defs::manifold_pressure.elements[2], 126, {{9, 2}, {15, 3}, {22, 4}},
     {{10 * INHG, 75 * INHG, 1 * INHG, MINOR, 5 * INHG}, {10 * INHG, 75 * INHG, 5 * INHG, MEDIUM, 10 * INHG},
      {10 * INHG, 70 * INHG, 10 * INHG, MAJOR}},
     9.5 * INHG, 75.5 * INHG, {10 * INHG, 20 * INHG, 30 * INHG, 40 * INHG, 50 * INHG, 60 * INHG, 70 * INHG}, 30, 101,
     65},
};

constexpr int BRIGHT = 150;  // paint of a mark
constexpr int DARK = 90;     // the face between marks

struct Dial {
    const Face& face;
    art::DecodedBmp bmp;
    double px, py;  // pivot
    host::NeedleTable table;

    explicit Dial(const Face& f)
        : face(f), bmp(load(f.bitmap)), px(f.needle.position.x), py(f.needle.position.y),
          table({f.needle.position.x, f.needle.position.y}, rows(f.needle)) {}

    static std::vector<host::NeedleRow> rows(const defs::ElementRow& needle) {
        std::vector<host::NeedleRow> r;
        for (const defs::TableRow& t : needle.table) r.push_back({double(t.x), double(t.y), t.value});
        return r;
    }
    int luma_at(double x, double y) const {
        int ix = int(std::lround(x)), iy = int(std::lround(y));
        if (ix < 0 || iy < 0 || ix >= bmp.width || iy >= bmp.height) return 0;
        return luma(bmp.pixel(ix, iy));
    }
    double x_at(double r, double deg) const { return px + r * std::cos(deg * M_PI / 180); }
    double y_at(double r, double deg) const { return py + r * std::sin(deg * M_PI / 180); }
};

// Every mark the graduation and the table rows put on a face: direction and class.
std::vector<std::pair<double, Mark>> expected_marks(const Dial& d) {
    std::map<long long, std::pair<double, Mark>> by_direction;  // keyed by 1/1000 degree
    auto add = [&](double deg, Mark m) {
        deg = host::normalize_deg(deg);
        auto& slot = by_direction[std::llround(deg * 1000)];
        slot = {deg, std::max(slot.second, m)};
    };
    for (const Series& s : d.face.graduation) {
        long n = std::lround((s.to - s.from) / s.step);
        for (long i = 0; i <= n; ++i) {
            double v = s.from + double(i) * s.step;
            if (s.skip_every > 0 && std::fabs(std::remainder(v, s.skip_every)) < s.step * 1e-6) continue;
            add(d.table.angle(v), s.mark);
        }
    }
    for (size_t i = 0; i < d.table.size(); ++i) {
        const host::NeedleRow& r = d.table.row(i);
        if (r.value < d.face.rows_from || r.value > d.face.rows_to) continue;
        add(d.table.row_angle_unwound(i), MAJOR);
    }
    std::vector<std::pair<double, Mark>> marks;
    for (const auto& [key, mark] : by_direction) marks.push_back(mark);
    return marks;
}

// The radius at which marks of `level` and longer are painted and shorter ones are not.
double probe_radius(const Face& f, Mark level) {
    double shorter = 0;
    for (int c = MINOR; c < level; ++c) shorter = std::max(shorter, f.classes[c - 1].length);
    double own = f.classes[level - 1].length;
    return level == MINOR ? f.tick_outer - 2 : f.tick_outer - (shorter + own) / 2;
}

TEST(DialFaces, MarksOfEachLengthStandOnlyWhereTheTableAndGraduationPutThem) {
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        Dial d(f);
        ASSERT_GT(d.bmp.width, 0);
        const auto marks = expected_marks(d);
        for (int level = MINOR; level <= MAJOR; ++level) {
            if (f.classes[level - 1].length == 0) continue;
            const double r = probe_radius(f, Mark(level));
            // Each mark reaches the probes of its own length and no further in.
            for (const auto& [deg, mark] : marks) {
                double best = 0;
                for (double side = -1; side <= 1; side += 0.5) {
                    double a = deg + side / r * 180 / M_PI;
                    best = std::max(best, double(d.luma_at(d.x_at(r, a), d.y_at(r, a))));
                }
                if (mark >= level) {
                    EXPECT_GE(best, BRIGHT) << "no mark of length class " << level << " at " << deg << " degrees";
                }
            }
            // All round the dial, away from the marks of this length or longer, the face is dark.
            for (double a = 0; a < 360; a += 0.1) {
                bool near_mark = false;
                for (const auto& [deg, mark] : marks) {
                    if (mark < level) continue;
                    double gap_px = r * std::fabs(std::sin((a - deg) * M_PI / 180));
                    if (std::cos((a - deg) * M_PI / 180) > 0 && gap_px <= f.classes[mark - 1].width / 2 + 2.5)
                        near_mark = true;
                }
                if (near_mark) continue;
                EXPECT_LE(d.luma_at(d.x_at(r, a), d.y_at(r, a)), DARK)
                    << "stray paint of length class " << level << " at " << a << " degrees, radius " << r;
            }
        }
    }
}

// Groups of figure paint (glyphs of one figure close together), with their box centres.
struct Group {
    int x0, y0, x1, y1;
    double cx() const { return (x0 + x1) / 2.0; }
    double cy() const { return (y0 + y1) / 2.0; }
};

std::vector<Group> figure_groups(const Dial& d) {
    const int w = d.bmp.width, h = d.bmp.height;
    auto ink = [&](int x, int y) {
        double r = std::hypot(x - d.px, y - d.py);
        if (r < d.face.figures_from || r > d.face.figures_to) return false;
        art::Rgb8 c = d.bmp.pixel(x, y);
        return luma(c) >= 110 && int(c.g) - int(c.r) <= 6;  // figure paint, not the luminous dots
    };
    std::vector<int> seen(size_t(w) * size_t(h), 0);
    std::vector<Group> groups;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[size_t(y) * w + x] || !ink(x, y)) continue;
            Group g{x, y, x, y};
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[size_t(y) * w + x] = 1;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                g = {std::min(g.x0, cx), std::min(g.y0, cy), std::max(g.x1, cx), std::max(g.y1, cy)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[size_t(ny) * w + nx] || !ink(nx, ny))
                            continue;
                        seen[size_t(ny) * w + nx] = 1;
                        todo.push_back({nx, ny});
                    }
            }
            groups.push_back(g);
        }
    // Glyphs of one figure lie a few pixels apart; figures lie much further apart.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < groups.size() && !merged; ++i)
            for (size_t j = i + 1; j < groups.size() && !merged; ++j) {
                Group& a = groups[i];
                const Group& b = groups[j];
                int gap_x = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
                int gap_y = std::max(a.y0, b.y0) - std::min(a.y1, b.y1);
                if (gap_x <= 5 && gap_y <= 5) {
                    a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                    groups.erase(groups.begin() + long(j));
                    merged = true;
                }
            }
    }
    return groups;
}

TEST(DialFaces, EachFigureStandsWhereTheNeedlePointsForItsValueAndNoFigureElsewhere) {
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        Dial d(f);
        ASSERT_GT(d.bmp.width, 0);
        std::vector<int> found(f.figures.size(), 0);
        for (const Group& g : figure_groups(d)) {
            double r = std::hypot(g.cx() - d.px, g.cy() - d.py);
            if (r < f.figure_centres_from) continue;  // a label, not a figure
            double deg = std::atan2(g.cy() - d.py, g.cx() - d.px) * 180 / M_PI;
            bool matched = false;
            for (size_t i = 0; i < f.figures.size(); ++i) {
                double a = d.table.angle(f.figures[i]);
                double off_px = r * std::fabs(std::sin((deg - a) * M_PI / 180));
                if (std::cos((deg - a) * M_PI / 180) > 0 && off_px <= 4) {
                    ++found[i];
                    matched = true;
                }
            }
            EXPECT_TRUE(matched) << "a figure at (" << g.cx() << ", " << g.cy() << "), " << host::normalize_deg(deg)
                                 << " degrees, where the needle shows no figured value";
        }
        for (size_t i = 0; i < f.figures.size(); ++i)
            EXPECT_EQ(found[i], 1) << "figure for " << f.figures[i] << " at " << d.table.angle(f.figures[i])
                                   << " degrees";
    }
}

}  // namespace
