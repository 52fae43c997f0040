/*
 * Turns the text of a level file into LevelPlans. splitBlocks cuts it into blocks, and for each
 * one a Layout reads the map cell by cell into pieces, start and waypoints, checks them against
 * the level rules, then builds the route and the starting direction. The first broken rule throws
 * an error naming the file, line and level, so a file yields either all its plans or none.
 * sharedLevelPlans puts a process-wide cache in front of the reading.
 */
#include "level/level_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "level/level_blocks.h"
#include "level/level_records.h"
#include "scene/parse_cache.h"

namespace carpark {

namespace {

using level_text::Block;
using level_text::Reader;
using level_text::splitBlocks;

constexpr float kReverseSpeed = 2.5f;     // m/s, at most, whatever the cruise
constexpr float kParkingSpeed = 1.5f;     // m/s, on the way into the slot
constexpr int kBayWidth = 2;              // cells
constexpr int kBayLength = 4;             // cells
constexpr float kCarHalfWidth = 0.9f;     // m, the standard car
constexpr float kCarHalfLength = 2.1f;    // m
constexpr float kStartMargin = 0.2f;      // m
constexpr std::size_t kMaxMapSide = 200;  // cells, rows and columns alike: 300 m

// These are the kinds a car may not touch at its start. Finish, slot, checkpoint, turntable, ice
// and soft sand can be driven onto, and the finish has a test of its own.
bool isSolid(PieceKind kind) {
    return kind == PieceKind::barrier || kind == PieceKind::gate || kind == PieceKind::cone ||
           kind == PieceKind::parkedCar || kind == PieceKind::flame || kind == PieceKind::boom ||
           kind == PieceKind::sweeper;
}

// At least how far along the ground a point the piece covers can lie from its centre.
float reach(const Piece& piece) {
    const float halfCell = kCellSize / 2;
    switch (piece.kind) {
        case PieceKind::boom:
            // The arm's far corners lie its length along and half a cell aside, so the sum of the
            // two is never too short.
            return halfCell + std::max(halfCell, std::abs(piece.size.x));
        case PieceKind::sweeper:
            return 2 * kSweeperReach;
        default:
            // Half the sum of the sides is at least half the diagonal, whichever way the piece is
            // turned: a 3 by 4 m box gives 3.5, and its corners lie at 2.5.
            return (std::abs(piece.size.x) + std::abs(piece.size.z)) / 2;
    }
}

// Undoes the piece's turn.
Quat toLocal(const Piece& piece) {
    // For a unit quaternion the conjugate is the inverse, and cheaper to make.
    return glm::conjugate(angleAxisDegrees(piece.yaw, Vec3(0, 1, 0)));
}

// Whether the piece covers the ground point `p`; a boom with its arm down, a sweeper anywhere
// its arm comes round. `undoTurn` is the piece's toLocal, made once for many points.
bool covers(const Piece& piece, Quat undoTurn, Vec3 p) {
    const Vec3 local = undoTurn * (p - piece.centre);
    const float halfCell = kCellSize / 2;
    switch (piece.kind) {
        case PieceKind::boom:
            // A boom's size.x is the length of its arm, yet the arm lies along the local z axis:
            // from half a cell behind the post's centre to the tip, half a cell to either side.
            return std::abs(local.x) < halfCell && local.z > -halfCell && local.z < piece.size.x;
        case PieceKind::sweeper:
            return glm::length(Vec2(local.x, local.z)) < kSweeperReach;
        default:
            return std::abs(local.x) < piece.size.x / 2 && std::abs(local.z) < piece.size.z / 2;
    }
}

// Cell coordinates: row 0 is the northern edge, column 0 the western one.
struct CellRect {
    // Both corners belong to the rectangle, so a width is c1 - c0 + 1 and a single cell has equal
    // corners.
    int r0, c0, r1, c1;
};

// Reads the map of one block and writes the result into that block's plan. Cells already taken by
// a piece are marked in used_, which lets a multi-cell shape become one piece when its first cell
// is met. It keeps references to the block and the reader, so both must outlive it.
class Layout {
public:
    Layout(Block& block, const Reader& reader) : block_(block), reader_(reader) {
        if (block.rows.empty()) reader.fail(block.plan.line, "the level has no map");
        // The size checks come before the grid is allocated and keep it to at most 200 x 200 =
        // 40,000 cells. Index kMaxMapSide is the first row too many, so the error names that row's
        // line.
        if (block.rows.size() > kMaxMapSide)
            reader.fail(block.rows[kMaxMapSide].line, mapTooLarge("rows"));
        for (const auto& row : block.rows)
            if (row.text.size() > kMaxMapSide) reader.fail(row.line, mapTooLarge("columns"));
        rows_ = static_cast<int>(block.rows.size());
        for (const auto& row : block.rows)
            cols_ = std::max(cols_, static_cast<int>(row.text.size()));
        used_.assign(static_cast<std::size_t>(rows_ * cols_), 0);
    }

    // The order matters. All cells are read first, since a post may claim an arm that lies in rows
    // above it. checkGoal comes before buildRoute, whose plan.goal() throws a different error when
    // there is none, and the route comes before checkStartIsClear, which needs the car's starting
    // yaw.
    void build() {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) readCell(r, c);
        checkBoomArms();
        checkStart();
        checkGoal();
        checkCheckpoints();
        checkRemovable();
        buildRoute();
        checkStartIsClear();
    }

private:
    static std::string mapTooLarge(const char* what) {
        return std::string("the map has more than ") + std::to_string(kMaxMapSide) + " " + what +
               ", the most a level may have";
    }
    char at(int r, int c) const {
        const std::string& text = block_.rows[static_cast<std::size_t>(r)].text;
        // Rows may differ in length; a cell past the end of a short one reads as empty ground.
        return c < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(c)] : ' ';
    }
    int line(int r) const { return block_.rows[static_cast<std::size_t>(r)].line; }
    static std::string place(int c) { return "column " + std::to_string(c + 1); }
    char& used(int r, int c) { return used_[static_cast<std::size_t>(r * cols_ + c)]; }

    // Puts the middle of the map at the origin, with x growing to the east and z to the north. On
    // a map of 5 columns and 3 rows with 1.5 m cells, the north-west cell lies at x = -2 * 1.5 =
    // -3 and z = 1 * 1.5 = 1.5.
    Vec3 centreOf(const CellRect& rect) const {
        float x =
            (0.5f * static_cast<float>(rect.c0 + rect.c1) - 0.5f * static_cast<float>(cols_ - 1)) *
            kCellSize;
        float z =
            (0.5f * static_cast<float>(rows_ - 1) - 0.5f * static_cast<float>(rect.r0 + rect.r1)) *
            kCellSize;
        return Vec3(x, 0.0f, z);
    }
    void add(PieceKind kind, const CellRect& rect, int number = 0) {
        Vec3 size(static_cast<float>(rect.c1 - rect.c0 + 1) * kCellSize, 0.0f,
                  static_cast<float>(rect.r1 - rect.r0 + 1) * kCellSize);
        if (kind == PieceKind::cone) size = Vec3(kConeFootprint, 0.0f, kConeFootprint);
        // The piece takes the standard car's size, not the bay's, with x and z swapped when the
        // bay is longer from west to east.
        if (kind == PieceKind::parkedCar)
            size = size.x > size.z ? Vec3(kParkedCarSize.z, 0.0f, kParkedCarSize.x)
                                   : Vec3(kParkedCarSize.x, 0.0f, kParkedCarSize.z);
        addPiece({kind, centreOf(rect), size, 0.0f, number}, rect.r0);
    }
    // Pieces go in through here so that firstRow_ keeps the same indexes; otherwise an error would
    // name the wrong line.
    void addPiece(const Piece& piece, int row) {
        block_.plan.pieces.push_back(piece);
        firstRow_.push_back(row);
    }

    void readCell(int r, int c) {
        const char ch = at(r, c);
        // The cell already belongs to a piece begun at an earlier cell, so a wall or group is
        // added once.
        if (used(r, c)) return;
        const CellRect cell{r, c, r, c};
        switch (ch) {
            case ' ':
            case '.':
                return;
            case '#':
                add(PieceKind::barrier, wallFrom(r, c));
                return;
            case '*':
                add(PieceKind::cone, cell);
                return;
            case '~':
                add(PieceKind::flame, cell);
                return;
            case '+':
                add(PieceKind::gate, groupFrom(r, c));
                return;
            case '%':
                addParkedCars(groupFrom(r, c));
                return;
            case '!':
                add(PieceKind::finish, groupFrom(r, c));
                return;
            case '_':
                add(PieceKind::slot, groupFrom(r, c));
                return;
            case '0':
                add(PieceKind::turntable, groupFrom(r, c));
                return;
            case '-':
                add(PieceKind::ice, groupFrom(r, c));
                return;
            case '^':
                add(PieceKind::softSand, groupFrom(r, c));
                return;
            case '=':
                return;  // a boom's arm: its post reads it
            case '|':
                addBoom(r, c);
                return;
            case '&':
                addPiece({PieceKind::sweeper, centreOf(cell),
                          Vec3(2 * kSweeperReach, 0, 2 * kSweeperReach)},
                         r);
                return;
            case '/':
            case '\\':
                addPiece({PieceKind::parkedCar, centreOf(cell),
                          Vec3(kParkedCarSize.x, 0, kParkedCarSize.z),
                          ch == '/' ? kAngledCarYaw : -kAngledCarYaw},
                         r);
                return;
            case '@':
                // startRow_ stays -1 until a start is found, so it also serves as the "seen" flag.
                if (startRow_ >= 0) reader_.fail(line(r), "a second start '@' at " + place(c));
                startRow_ = r;
                block_.plan.start = centreOf(cell);
                return;
            default:
                break;
        }
        if (ch >= '1' && ch <= '9') {
            // Touching cells with the same digit form one checkpoint, while "12" makes two,
            // numbers 1 and 2. A '0' was handled above as a turntable, so checkpoints run from 1
            // to 9.
            add(PieceKind::checkpoint, groupFrom(r, c), ch - '0');
        } else if (std::isalpha(static_cast<unsigned char>(ch))) {
            // The letter gives the place in the route and its case the gear: 'b' is driven
            // forwards, 'B' in reverse. Both use the key 'b', so a map cannot have both. The speed
            // of 0 is filled in by buildRoute.
            char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (letters_.count(letter))
                reader_.fail(line(r), std::string("waypoint '") + ch + "' at " + place(c) +
                                          " is already on the map");
            bool reverse = std::isupper(static_cast<unsigned char>(ch));
            letters_[letter] =
                Waypoint{centreOf(cell), reverse ? Gear::reverse : Gear::drive, 0.0f};
        } else {
            reader_.fail(line(r), std::string("unknown character '") + ch + "' at " + place(c) +
                                      " (see the legend)");
        }
    }

    // A row of bays, 2 × 4 cells each: the side of 4 cells is the cars' length (north-south when
    // both sides are), the other side is split into bays.
    void addParkedCars(const CellRect& rect) {
        // A block 6 cells wide and 4 tall holds three cars pointing north-south; one 4 wide and 6
        // tall holds three lying east-west. At 4 by 4 both readings fit, and north-south wins with
        // two cars.
        const int wide = rect.c1 - rect.c0 + 1, tall = rect.r1 - rect.r0 + 1;
        const bool northSouth = tall == kBayLength && wide % kBayWidth == 0;
        if (!northSouth && !(wide == kBayLength && tall % kBayWidth == 0))
            reader_.fail(line(rect.r0), "the '%' cells from " + place(rect.c0) +
                                            " are not a row of 2 x 4 bays, one parked car each");
        // The 2 in the cell arithmetic below is kBayWidth written out, so the two have to change
        // together.
        for (int k = 0; k < (northSouth ? wide : tall) / kBayWidth; ++k)
            add(PieceKind::parkedCar,
                northSouth ? CellRect{rect.r0, rect.c0 + 2 * k, rect.r1, rect.c0 + 2 * k + 1}
                           : CellRect{rect.r0 + 2 * k, rect.c0, rect.r0 + 2 * k + 1, rect.c1});
    }

    // The post '|' and its arm, the straight run of '=' cells on one side of it.
    void addBoom(int r, int c) {
        struct Side {
            int dr, dc;
            float yaw;
        };
        // Yaw 0 points north, towards lower rows, and 90 east, matching the local z axis along
        // which covers() lays the arm.
        const Side sides[] = {{-1, 0, 0.0f}, {1, 0, 180.0f}, {0, 1, 90.0f}, {0, -1, -90.0f}};
        const Side* arm = nullptr;
        for (const Side& side : sides) {
            const int nr = r + side.dr, nc = c + side.dc;
            // An '=' already claimed by another post does not count as an arm here, so two booms
            // may stand close together.
            if (nr < 0 || nc < 0 || nr >= rows_ || nc >= cols_ || at(nr, nc) != '=' || used(nr, nc))
                continue;
            if (arm)
                reader_.fail(line(r), "the boom post '|' at " + place(c) +
                                          " has arms '=' on two sides; a post has one");
            arm = &side;
        }
        if (!arm)
            reader_.fail(line(r), "the boom post '|' at " + place(c) +
                                      " has no arm: a straight run of '=' next to it");
        int cells = 0;
        // Walks away from the post and claims each cell, so no other post can use it and
        // checkBoomArms does not report it.
        for (int nr = r + arm->dr, nc = c + arm->dc;
             nr >= 0 && nc >= 0 && nr < rows_ && nc < cols_ && at(nr, nc) == '=' && !used(nr, nc);
             nr += arm->dr, nc += arm->dc, ++cells)
            used(nr, nc) = true;
        // Measured from the post's centre: half a cell to the post's edge plus the arm's cells.
        // Three cells of 1.5 m give 3.5 * 1.5 = 5.25 m.
        const float length = (static_cast<float>(cells) + 0.5f) * kCellSize;
        addPiece({PieceKind::boom, centreOf({r, c, r, c}), Vec3(length, 0, 0), arm->yaw}, r);
    }

    // Runs after all cells are read, because an arm above or to the left of its post is met before
    // the post has claimed it.
    void checkBoomArms() const {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                if (at(r, c) == '=' && !used_[static_cast<std::size_t>(r * cols_ + c)])
                    reader_.fail(line(r), "the boom arm '=' at " + place(c) +
                                              " has no post '|' at either end");
    }

    // The largest block of free barrier cells from (r, c): along the row first, then down.
    CellRect wallFrom(int r, int c) {
        // Unlike groupFrom, this accepts any shape and cuts it up: for "###" above "#..", the
        // upper row becomes one barrier and the single cell below it another, since a lower row
        // joins only if it is free across the full width.
        int c1 = c;
        while (c1 + 1 < cols_ && at(r, c1 + 1) == '#' && !used(r, c1 + 1)) ++c1;
        int r1 = r;
        auto rowFree = [&](int rr) {
            for (int cc = c; cc <= c1; ++cc)
                if (at(rr, cc) != '#' || used(rr, cc)) return false;
            return true;
        };
        while (r1 + 1 < rows_ && rowFree(r1 + 1)) ++r1;
        for (int rr = r; rr <= r1; ++rr)
            for (int cc = c; cc <= c1; ++cc) used(rr, cc) = true;
        return {r, c, r1, c1};
    }

    // The touching cells of the same character, which must fill a rectangle.
    CellRect groupFrom(int r, int c) {
        const char ch = at(r, c);
        CellRect box{r, c, r, c};
        int count = 0;
        std::vector<std::pair<int, int>> open{{r, c}};
        // A cell is marked when it goes on the stack, not when it comes off, so one reached from
        // two neighbours is counted once.
        used(r, c) = true;
        while (!open.empty()) {
            auto [rr, cc] = open.back();
            open.pop_back();
            ++count;
            box = {std::min(box.r0, rr), std::min(box.c0, cc), std::max(box.r1, rr),
                   std::max(box.c1, cc)};
            const int dr[] = {-1, 1, 0, 0}, dc[] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                int nr = rr + dr[k], nc = cc + dc[k];
                if (nr < 0 || nc < 0 || nr >= rows_ || nc >= cols_ || used(nr, nc) ||
                    at(nr, nc) != ch)
                    continue;
                used(nr, nc) = true;
                open.emplace_back(nr, nc);
            }
        }
        // The group fills its bounding box only if the counts agree: an L of three cells has a box
        // of 2 x 2 = 4 and is refused. Cells that touch only at a corner are not joined.
        if (count != (box.r1 - box.r0 + 1) * (box.c1 - box.c0 + 1))
            reader_.fail(line(r), std::string("the '") + ch + "' cells from " + place(c) +
                                      " do not fill a rectangle");
        return box;
    }

    // The pointers lead into plan.pieces and hold only until another piece is added. Rows are
    // appended, so one vector can collect the rows of several calls.
    std::vector<const Piece*> piecesOf(PieceKind kind, std::vector<int>* rows = nullptr) const {
        std::vector<const Piece*> found;
        for (std::size_t i = 0; i < block_.plan.pieces.size(); ++i)
            if (block_.plan.pieces[i].kind == kind) {
                found.push_back(&block_.plan.pieces[i]);
                if (rows) rows->push_back(firstRow_[i]);
            }
        return found;
    }

    void checkStart() const {
        if (startRow_ < 0) reader_.fail(block_.plan.line, "the map has no start '@'");
    }

    void checkGoal() const {
        std::vector<int> rows;
        auto goals = piecesOf(PieceKind::finish, &rows);
        auto slots = piecesOf(PieceKind::slot, &rows);
        // Finishes come first and slots second, the order in which `rows` was filled, so rows[1]
        // below belongs to the second goal.
        goals.insert(goals.end(), slots.begin(), slots.end());
        if (goals.empty())
            reader_.fail(block_.plan.line,
                         "the map has no goal: a finish '!' or a parking slot '_'");
        if (goals.size() > 1)
            reader_.fail(line(rows[1]),
                         "a second goal: a level has one finish '!' or one parking slot '_'");
    }

    void checkCheckpoints() const {
        std::vector<int> rows;
        auto points = piecesOf(PieceKind::checkpoint, &rows);
        std::map<int, int> rowOf;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (rowOf.count(points[i]->number))
                reader_.fail(line(rows[i]), "checkpoint " + std::to_string(points[i]->number) +
                                                " is on the map twice");
            rowOf[points[i]->number] = rows[i];
        }
        // Duplicates were refused above, so finding each number from 1 to the count proves that
        // there is no gap. Checkpoints 1, 2 and 4 are three points, and the search for 3 fails.
        for (int n = 1; n <= static_cast<int>(points.size()); ++n)
            if (!rowOf.count(n))
                reader_.fail(block_.plan.line,
                             "checkpoint " + std::to_string(n) +
                                 " is missing: they are numbered 1, 2, 3… without gaps");
    }

    void checkRemovable() const {
        std::vector<int> rows;
        auto gates = piecesOf(PieceKind::gate, &rows);
        if (gates.empty()) return;
        const std::string level = "level " + std::to_string(kLevel21);
        if (block_.plan.number != kLevel21)
            reader_.fail(line(rows[0]), "removable barriers '+' belong to " + level + " only");
        // rows[kLevel21ObjectCount] is the first barrier over the limit, and the error points at
        // its row.
        if (gates.size() > kLevel21ObjectCount)
            reader_.fail(line(rows[kLevel21ObjectCount]), level + " switches off " +
                                                              std::to_string(kLevel21ObjectCount) +
                                                              " removable barriers '+', not more");
    }

    // Joins the waypoints and the goal into one route and turns the car towards its first point.
    // Waypoints are driven in alphabetical order, the order of the map's keys, wherever they stand
    // on the ground.
    void buildRoute() {
        LevelPlan& plan = block_.plan;
        for (const auto& [letter, speed] : block_.speeds)
            if (!letters_.count(letter))
                reader_.fail(plan.line, std::string("a speed for waypoint '") + letter +
                                            "', which is not on the map");
        for (auto& [letter, waypoint] : letters_) {
            // With a cruise of 6, a forward waypoint gets 6 and a reverse one 2.5. A speed the
            // header gives for the letter replaces either.
            float usual = waypoint.gear == Gear::reverse ? std::min(block_.cruise, kReverseSpeed)
                                                         : block_.cruise;
            waypoint.speed = block_.speeds.count(letter) ? block_.speeds[letter] : usual;
            plan.route.push_back(waypoint);
        }
        const Piece& goal = plan.goal();
        // The goal is reached in the gear of the last waypoint, so a final capital letter means
        // backing into a slot. The caps only lower the speed: with a cruise of 6 a slot is entered
        // at 1.5, with a cruise of 1 at 1.
        Waypoint last{goal.centre, plan.route.empty() ? Gear::drive : plan.route.back().gear,
                      block_.cruise};
        if (last.gear == Gear::reverse) last.speed = std::min(block_.cruise, kReverseSpeed);
        if (goal.kind == PieceKind::slot) last.speed = std::min(last.speed, kParkingSpeed);
        plan.route.push_back(last);
        // The goal was just added, so the route has a first point even on a map without waypoints.
        Vec3 towards = plan.route.front().position - plan.start;
        // atan2 takes x before z because yaw 0 faces +z: a first point due east gives 90 degrees.
        plan.startYaw = glm::degrees(std::atan2(towards.x, towards.z));
        // A car that begins in reverse stands with its back to the first point: for one due east,
        // 90 becomes -90. Choosing the sign of the half turn keeps the yaw between -180 and 180.
        if (plan.route.front().gear == Gear::reverse)
            plan.startYaw += plan.startYaw > 0 ? -180.0f : 180.0f;
    }

    // The standard car, a little enlarged, on its start point may not touch a hazard, nor stand
    // in the finish already.
    void checkStartIsClear() const {
        const LevelPlan& plan = block_.plan;
        const Quat turn = angleAxisDegrees(plan.startYaw, Vec3(0, 1, 0));
        const Vec2 half(kCarHalfWidth + kStartMargin, kCarHalfLength + kStartMargin);
        // Only the pieces within reach of the car can be under it (a metre to spare).
        std::vector<std::pair<const Piece*, Quat>> near;
        // Compares the distance between centres with the sum of both extents, which can let in a
        // piece too many but does not leave out one that touches. The undone turn is made once
        // here, not for each sample.
        for (const auto& piece : plan.pieces) {
            const Vec3 apart = piece.centre - plan.start;
            if ((isSolid(piece.kind) || piece.kind == PieceKind::finish) &&
                glm::length(Vec2(apart.x, apart.z)) < reach(piece) + half.x + half.y + 1.0f)
                near.emplace_back(&piece, toLocal(piece));
        }
        // Tests a grid of 9 x 17 points over the enlarged car of 2.2 by 4.6 m, less than 0.3 m
        // apart. Both steps are exact in binary, so the loops reach 1.0 and include the far edges.
        for (float u = -1.0f; u <= 1.0f; u += 0.25f)
            for (float w = -1.0f; w <= 1.0f; w += 0.125f) {
                Vec3 p = plan.start + turn * Vec3(u * half.x, 0.0f, w * half.y);
                for (const auto& [piece, undoTurn] : near) {
                    const bool under = covers(*piece, undoTurn, p);
                    if (under && isSolid(piece->kind))
                        reader_.fail(line(startRow_),
                                     "the car on its start '@' would touch a barrier, cone, parked "
                                     "car, boom or sweeper");
                    if (under && piece->kind == PieceKind::finish)
                        reader_.fail(line(startRow_),
                                     "the car on its start '@' would stand in the finish");
                }
            }
    }

    Block& block_;
    const Reader& reader_;
    int rows_ = 0, cols_ = 0;
    std::vector<char> used_;     // cells already part of a piece
    std::vector<int> firstRow_;  // parallel to the plan's pieces
    int startRow_ = -1;
    // Keyed by lower-case letter; the sorted keys give the route its order.
    std::map<char, Waypoint> letters_;
};

}  // namespace

// Returns the first finish or slot; checkGoal lets a level through only with exactly one, so plans
// read from a file do not reach the throw. The reference points into `pieces` and ends with any
// change that moves them.
const Piece& LevelPlan::goal() const {
    for (const auto& piece : pieces)
        if (piece.kind == PieceKind::finish || piece.kind == PieceKind::slot) return piece;
    throw std::logic_error("a level plan without a goal");
}

std::vector<LevelPlan> readLevelFile(const std::string& text, const std::string& file) {
    std::vector<LevelPlan> plans;
    for (auto& block : splitBlocks(text, file)) {
        // The reader keeps the block's address for the level number in its messages, so the plan
        // is moved out only after build() is done.
        Reader reader(file, &block);
        Layout(block, reader).build();
        plans.push_back(std::move(block.plan));
    }
    return plans;
}

std::shared_ptr<const std::vector<LevelPlan>> sharedLevelPlans(const std::string& text,
                                                               const std::string& file) {
    // Wraps a copy of the text so that both overloads go through the same cache.
    return sharedLevelPlans(std::make_shared<const std::string>(text), file);
}

std::shared_ptr<const std::vector<LevelPlan>> sharedLevelPlans(
    std::shared_ptr<const std::string> text, const std::string& file) {
    // One cache for the whole process. Its plans are handed out as const because several callers
    // may hold the same ones.
    static ParseCache<std::vector<LevelPlan>> parsed;
    return parsed.get(file, text, [&] { return readLevelFile(*text, file); });
}

}  // namespace carpark
