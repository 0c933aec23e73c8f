/*
 * Exercises vGrid inside a scratch project: index arithmetic, the archive record, marking,
 * vanishing lines, spacings and deletion. Tests create grids, points and photos with plain new and
 * then look for them in the global lists that the fixture's project fills and empties. Marked
 * sends a click through MarkLatticePoint to set up lattice points. GridRecord spells out one grid
 * byte by byte; the same bytes are the expected output of saving and the input of loading, which
 * holds both directions to one format.
 */
#include "model/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"

namespace grid_test {

namespace {

using tsy::testing::ByteBuilder;

// Counts the refills asked for, so that the deletion test can see a dying grid report to both
// combos.
class CountingListHost : public vObjectListHost {
 public:
  void FillObjectCombo() override { ++objectFills; }
  void FillGridCombo() override { ++gridFills; }
  int objectFills = 0;
  int gridFills = 0;
};

class GridTest : public ::testing::Test {
 protected:
  // A test's host lives on its stack and is gone by now. It is uninstalled here, before the
  // project member is destroyed, so that no object dying with the fixture calls it.
  void TearDown() override { InstallObjectListHost(nullptr); }

  vPhoto* NewPhoto() { return new vPhoto("photo.jpg", nullptr, nullptr, 0); }

  // A lattice point (i, j) marked in the photo at (x, y).
  vPoint* Marked(vGrid* grid, vPhoto* photo, int32_t i, int32_t j, double x, double y) {
    // The request's mark stays null, which asks for a new mark at (x, y). A refusal comes back as
    // a null point, and the tests rely on that.
    vLatticeMarkRequest request;
    request.photo = photo;
    request.x = x;
    request.y = y;
    vPointMark* mark = grid->MarkLatticePoint(i, j, request);
    return mark ? mark->Point() : nullptr;
  }

  // Must exist before a test creates its first grid, point or photo. Reset empties its lists, so a
  // test can start over with the same point ids.
  vProject project;
};

TEST_F(GridTest, NewGridsAreNumberedEightByFiveLatticesInTheXYPlane) {
  vGrid* first = new vGrid();
  vGrid* second = new vGrid();
  EXPECT_EQ(first->name, "grid-1");
  EXPECT_EQ(second->name, "grid-2");
  EXPECT_EQ(first->typeCode, 9);
  EXPECT_TRUE(first->IsGrid());
  EXPECT_EQ(first->planeKind, 4);
  EXPECT_EQ(first->columnCount, 8);
  EXPECT_EQ(first->rowCount, 5);
  EXPECT_EQ(first->columnSpacing, 100.0);
  EXPECT_EQ(first->enteredRowSpacing, 100.0);
  // The known flag starts at 1 while the state is still 0: the state takes over the flag when
  // CommitSpacings runs.
  EXPECT_EQ(first->rowSpacingState, 0);
  EXPECT_EQ(first->columnSpacingKnown, 1);
  EXPECT_EQ(first->thirdFlag, 0);
  EXPECT_EQ(first->exportFlag, 1);
  EXPECT_TRUE(g_objects->Contains(second));
  EXPECT_EQ(g_grids->Count(), 2);
  EXPECT_EQ(FindListItemById(*g_grids, second->Id()), second);
  EXPECT_EQ(FindListItemById(*g_grids, 99), nullptr);
}

TEST_F(GridTest, PlaneKindGivesTheTwoAxes) {
  struct Case {
    int32_t kind, column, row;
  };
  vGrid* grid = new vGrid();
  // The axes follow each other cyclically: kind 4 gives X then Y, 5 gives Y then Z, 6 gives Z then
  // X. Other kinds, such as 0 and 2 here, name no plane and give 0 for both.
  for (const Case& c : {Case{4, 1, 2}, Case{5, 2, 3}, Case{6, 3, 1}, Case{0, 0, 0}, Case{2, 0, 0}}) {
    grid->planeKind = c.kind;
    EXPECT_EQ(grid->ColumnAxis(), c.column) << c.kind;
    EXPECT_EQ(grid->RowAxis(), c.row) << c.kind;
  }
}

TEST_F(GridTest, WalkingTheLattice) {
  vGrid* grid = new vGrid();  // 8 by 5
  struct Step {
    int32_t i, j, nextI, nextJ;
  };
  // The counts are cells, so 8 by 5 cells have columns 0 to 8 and rows 0 to 5, 54 lattice points.
  // Advance moves along the column index first: (8, 2) goes on to (0, 3), and the last point (8,
  // 5) wraps to (0, 0).
  for (const Step& s : {Step{3, 2, 4, 2}, Step{8, 2, 0, 3}, Step{8, 5, 0, 0}, Step{0, 0, 1, 0}}) {
    int32_t i = s.i;
    int32_t j = s.j;
    grid->Advance(i, j);
    EXPECT_EQ(i, s.nextI);
    EXPECT_EQ(j, s.nextJ);
  }
  // Unlike Advance, the single steps stop at the edge instead of wrapping.
  EXPECT_EQ(grid->NextColumn(8), 8);
  EXPECT_EQ(grid->NextColumn(3), 4);
  EXPECT_EQ(grid->PreviousColumn(0), 0);
  EXPECT_EQ(grid->NextRow(5), 5);
  EXPECT_EQ(grid->NextRow(4), 5);
  EXPECT_EQ(grid->PreviousRow(3), 2);
  EXPECT_TRUE(grid->IsInRange(8, 0));
  EXPECT_FALSE(grid->IsInRange(9, 0));
  EXPECT_TRUE(grid->IsInRange(0, 5));
  EXPECT_FALSE(grid->IsInRange(0, 6));
  EXPECT_FALSE(grid->IsInRange(-1, 0));
}

// ---------------------------------------------------------------------------
// The record

// A point coordinate record of the point with the id.
void CoordinateBytes(ByteBuilder& b, int32_t pointId, double x) {
  b.U16(0).I32(pointId).F64(x).F64(0.0).F64(0.0).U16(2).U16(2).U16(0);
  b.F64(0.0).F64(0.0).F64(0.0).I16(0).I16(0).I16(1);
}

// The grid record (without its tag) of the version, with an ordinary point
// coordinate of point 3 and a grid point (2, 4) of point 4.
std::string GridRecord(uint16_t version, uint16_t secondCode = 26) {
  ByteBuilder b;
  // After the version come the plane kind 6, then rows before columns throughout: counts 7 and 9,
  // spacings 25 and 30, states 2 and 0, entered spacings 25 and 31, known flags 1 and 0. The
  // numbers differ within nearly every pair, so that swapped fields show up.
  b.U16(version).U16(6).U32(7).I32(9).F64(25.0).F64(30.0).U16(2).U16(0).F64(25.0).F64(31.0);
  b.I16(1).I16(0);
  if (version >= 1) b.I16(1);
  b.U16(6).Text("lattice").Text("").I16(0).I16(0).U16(0).I32(3).I16(0).I16(0).I16(0);
  b.I16(1).I16(1).Text("").U32(1).I32(2);
  b.U16(0).F64(1.0).F64(0.0).F64(0.0).F64(0.0).I32(0).I16(0);
  b.U16(25);
  CoordinateBytes(b, 3, 1.0);
  // The row index 4 is stored before the column index 2, the reverse of the (i, j) order in the
  // constructor and in FindGridPoint.
  b.U16(secondCode).U16(0).I32(4).I32(2);
  CoordinateBytes(b, 4, 2.0);
  return b.Bytes();
}

TEST_F(GridTest, RecordIsWrittenByteForByte) {
  vGrid* grid = new vGrid();
  grid->name = "lattice";
  grid->dxfLayer = 3;
  grid->planeKind = 6;
  grid->rowCount = 7;
  grid->columnCount = 9;
  grid->rowSpacing = 25.0;
  grid->columnSpacing = 30.0;
  grid->rowSpacingState = 2;
  grid->enteredRowSpacing = 25.0;
  grid->enteredColumnSpacing = 31.0;
  grid->columnSpacingKnown = 0;
  grid->thirdFlag = 1;
  new vObjectFrame(grid, 0);
  vObjectPointCoord* plain = new vObjectPointCoord(grid, new vPoint(3));
  vGridPoint* lattice = new vGridPoint(grid, new vPoint(4), 2, 4);
  for (vObjectPointCoord* coord : {plain, static_cast<vObjectPointCoord*>(lattice)}) {
    coord->stateX = coord->stateY = 2;
    coord->fixedZ = 1;
  }
  plain->x = 1.0;
  lattice->x = 2.0;

  vArchive out;
  grid->Serialize(out);
  // The saved form begins with the grid's code 9. GridRecord leaves that tag out because loading
  // starts after it.
  EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(9).Bytes() + GridRecord(1));
}

TEST_F(GridTest, RecordsOfBothVersionsReadAndWriteBackInTheCurrentForm) {
  for (uint16_t version : {0, 1}) {
    SCOPED_TRACE(version);
    // Each pass needs points 3 and 4 afresh, as the coordinate records refer to their points by
    // id.
    project.Reset();
    new vPoint(3);
    vPoint* four = new vPoint(4);
    vArchive in = vArchive::FromString(GridRecord(version));
    vGrid* grid = new vGrid();
    grid->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(grid->name, "lattice");
    EXPECT_EQ(grid->planeKind, 6);
    EXPECT_EQ(grid->rowCount, 7);
    EXPECT_EQ(grid->columnCount, 9);
    EXPECT_EQ(grid->enteredColumnSpacing, 31.0);
    EXPECT_EQ(grid->columnSpacingKnown, 0);
    // A version-0 record has no third flag: the new grid's stays.
    EXPECT_EQ(grid->thirdFlag, version == 0 ? 0 : 1);
    ASSERT_EQ(grid->pointCoords.Count(), 2);
    vGridPoint* lattice = grid->FindGridPoint(2, 4);
    ASSERT_NE(lattice, nullptr);
    EXPECT_EQ(lattice->point, four);
    EXPECT_EQ(lattice->typeCode, 26);
    EXPECT_EQ(grid->pointCoords.First()->typeCode, 25);

    // With the flag set by hand, a grid read from version 0 must save to the same bytes as one
    // read from version 1.
    grid->thirdFlag = 1;
    vArchive out;
    grid->Serialize(out);
    EXPECT_EQ(out.BytesAsString(), ByteBuilder().U16(9).Bytes() + GridRecord(1));
  }
}

TEST_F(GridTest, UnknownCoordinateCodesAndImpossibleCountsAreArchiveErrors) {
  new vPoint(3);
  new vPoint(4);
  std::string hugeCount = GridRecord(1);
  // Steps from the name over the fields behind it: 7 letters, the empty text's single length byte,
  // three 2-byte fields, the 4-byte layer, three and then two 2-byte fields, and another empty
  // text. That reaches U32(1), followed by I32(2).
  const std::size_t counts = hugeCount.find("lattice") + 7 + 1 + 2 + 2 + 2 + 4 + 6 + 4 + 1;
  // Skips the 4 bytes of U32(1) and sets the third byte of the little-endian 2, making it 0x10002,
  // or 65538, far more than the record can hold.
  hugeCount[counts + 4 + 2] = '\x01';
  // A calibration target has no place in a plain grid.
  for (const std::string& bytes : {GridRecord(1, 31), GridRecord(1, 27), hugeCount}) {
    vArchive in = vArchive::FromString(bytes);
    vGrid* grid = new vGrid();
    EXPECT_THROW(grid->Serialize(in), vArchiveError);
  }
  // The grids whose loading threw are still in the lists, and Reset must be able to delete them
  // half read.
  project.Reset();
  EXPECT_TRUE(g_grids->IsEmpty());
}

// ---------------------------------------------------------------------------
// Marking and vanishing lines

TEST_F(GridTest, MarkingALatticePointMakesItsPointOnceAndEachMarkOnce) {
  vGrid* grid = new vGrid();
  vPhoto* photo = NewPhoto();
  vPhoto* other = NewPhoto();
  vPoint* point = Marked(grid, photo, 2, 3, 0.4, 0.5);
  ASSERT_NE(point, nullptr);
  vGridPoint* lattice = grid->FindGridPoint(2, 3);
  ASSERT_NE(lattice, nullptr);
  EXPECT_EQ(lattice->point, point);
  EXPECT_EQ(point->FindMarkInPhoto(photo)->status, kMarkExact);
  EXPECT_EQ(point->FindObjectCoord(grid), lattice);

  // Marked already in this photo: nothing.
  EXPECT_EQ(Marked(grid, photo, 2, 3, 0.6, 0.6), nullptr);
  // In another photo: a new mark of the same point, which is no longer
  // verified.
  point->verified = 1;
  EXPECT_EQ(Marked(grid, other, 2, 3, 0.1, 0.2), point);
  EXPECT_EQ(point->verified, 0);
  EXPECT_EQ(point->FindMarkInPhoto(other)->measuredY, 0.2);
  EXPECT_EQ(g_points->Count(), 1);

  // A mark the user clicked on becomes the lattice point's.
  vPointMark* clicked = CreatePointWithMark(photo, 0, kMarkExact, 0.9, 0.9);
  vLatticeMarkRequest request;
  request.photo = photo;
  request.mark = clicked;
  // The clicked mark brings its own point, so the point count rises to 2 for this mark and not to
  // 3 for the lattice point.
  EXPECT_EQ(grid->MarkLatticePoint(0, 0, request), clicked);
  EXPECT_EQ(grid->FindGridPoint(0, 0)->point, clicked->Point());
  EXPECT_EQ(g_points->Count(), 2);
}

// A lattice point outside the grid is no point of it: a grid point there
// would be a corrupted model (the grid bar once kept a point of a larger
// grid). The edges themselves are inside.
TEST_F(GridTest, ALatticePointOutsideTheGridIsNeverMarked) {
  vGrid* grid = new vGrid();  // 8 by 5 cells: columns 0 to 8, rows 0 to 5
  vPhoto* photo = NewPhoto();
  const struct {
    int32_t i;
    int32_t j;
  } outside[] = {{9, 0}, {0, 6}, {-1, 0}, {0, -1}, {12, 9}};
  for (const auto& c : outside) {
    SCOPED_TRACE(std::to_string(c.i) + ", " + std::to_string(c.j));
    EXPECT_EQ(Marked(grid, photo, c.i, c.j, 0.5, 0.5), nullptr);
  }
  EXPECT_EQ(g_points->Count(), 0);
  EXPECT_TRUE(grid->pointCoords.IsEmpty());
  // A clicked mark is not taken either.
  vPointMark* clicked = CreatePointWithMark(photo, 0, kMarkExact, 0.9, 0.9);
  vLatticeMarkRequest request;
  request.photo = photo;
  request.mark = clicked;
  // Row 5 is still inside and column 9 is one too far: a single index out of range is enough to
  // refuse the mark.
  EXPECT_EQ(grid->MarkLatticePoint(9, 5, request), nullptr);
  EXPECT_TRUE(grid->pointCoords.IsEmpty());
  EXPECT_NE(Marked(grid, photo, 8, 5, 0.2, 0.2), nullptr);
  EXPECT_NE(grid->FindGridPoint(8, 5), nullptr);
}

TEST_F(GridTest, EachLatticeRowGivesAVanishingLineFromItsFirstToItsLastMark) {
  vGrid* grid = new vGrid();
  vPhoto* photo = NewPhoto();
  vPhoto* elsewhere = NewPhoto();
  // Row 0 is marked in the column order 3, 0, 6, so its line must be ordered by column and not by
  // the order of marking.
  Marked(grid, photo, 3, 0, 0.4, 0.1);
  Marked(grid, photo, 0, 0, 0.1, 0.1);
  Marked(grid, photo, 6, 0, 0.7, 0.16);
  Marked(grid, photo, 2, 1, 0.3, 0.3);    // alone in its row
  Marked(grid, photo, 0, 2, 0.1, 0.5);
  // Column 30 is also past the grid's 8 columns, so MarkLatticePoint refuses it and row 0 still
  // ends at column 6.
  Marked(grid, photo, 30, 0, 0.9, 0.9);   // beyond the tables
  Marked(grid, elsewhere, 1, 4, 0.5, 0.5);  // not in this photo

  vVanishingLineList lines;
  grid->AddVanishingLines(photo, 1, lines);  // X: along the rows
  ASSERT_EQ(lines.Count(), 3);
  const vVanishingLine* row0 = lines.First();
  EXPECT_EQ(row0->StartPoint().x, 0.1);
  EXPECT_EQ(row0->EndPoint().x, 0.7);
  // The line runs from (0.1, 0.1) to (0.7, 0.16), a length of about 0.603, and weighs five times
  // that, about 3.015. A row with one mark still gives a line, but its zero length leaves it
  // without weight.
  EXPECT_DOUBLE_EQ(row0->Weight(), 5.0 * std::hypot(0.6, 0.06));
  const vVanishingLine* row1 = lines.Head()->next->item;
  EXPECT_EQ(row1->Length(), 0.0);
  EXPECT_EQ(row1->Weight(), 0.0);
  for (vVanishingLine* line : lines) EXPECT_EQ(line->Tag(), 1);
  // Emptied so that the next count covers the lines along Y alone.
  lines.DeleteAll();

  grid->AddVanishingLines(photo, 2, lines);  // Y: along the columns
  // Columns 0 (rows 0 to 2), 2, 3 and 6.
  ASSERT_EQ(lines.Count(), 4);
  EXPECT_EQ(lines.First()->StartPoint().y, 0.1);
  EXPECT_EQ(lines.First()->EndPoint().y, 0.5);
  lines.DeleteAll();

  // The default plane is XY, so no lattice direction runs along Z.
  grid->AddVanishingLines(photo, 3, lines);
  EXPECT_TRUE(lines.IsEmpty());
}

// ---------------------------------------------------------------------------
// Spacings and deleting

TEST_F(GridTest, CommittingTheSpacingsTakesTheEnteredValues) {
  vGrid* grid = new vGrid();
  grid->rowSpacing = 1.0;
  grid->columnSpacing = 2.0;
  grid->enteredRowSpacing = 40.0;
  grid->enteredColumnSpacing = 50.0;
  grid->columnSpacingKnown = 0;
  grid->rowSpacingGradient = grid->columnSpacingGradient = 3.0;
  vObjectPointCoord* coord = new vObjectPointCoord(grid, new vPoint(1));
  coord->stateX = 2;
  coord->gradY = 1.0;
  // Called through the object's virtual, which a grid redirects to CommitSpacings. Both entered
  // values are taken over, known or not; the flags decide only the states, here 2 for the rows and
  // 0 for the columns.
  grid->ClearCoordinateStates();
  EXPECT_EQ(grid->rowSpacing, 40.0);
  EXPECT_EQ(grid->columnSpacing, 50.0);
  EXPECT_EQ(grid->rowSpacingState, 2);
  EXPECT_EQ(grid->columnSpacingState, 0);
  EXPECT_EQ(coord->stateX, 2);  // a grid leaves its coordinates' states alone
  grid->ClearGradients();
  EXPECT_EQ(grid->rowSpacingGradient, 0.0);
  EXPECT_EQ(grid->columnSpacingGradient, 0.0);
  EXPECT_EQ(coord->gradY, 0.0);
}

TEST_F(GridTest, AGridAndItsPointsCanBeDeletedInEitherOrder) {
  CountingListHost host;
  InstallObjectListHost(&host);
  vPhoto* photo = NewPhoto();
  vGrid* grid = new vGrid();
  vPoint* a = Marked(grid, photo, 0, 0, 0.1, 0.1);
  vPoint* b = Marked(grid, photo, 1, 0, 0.2, 0.1);
  // The dying point must take its grid point out of the grid's list, or the grid would keep a
  // pointer to it.
  delete b;
  EXPECT_EQ(grid->pointCoords.Count(), 1);
  EXPECT_EQ(grid->FindGridPoint(1, 0), nullptr);

  // The other order: the grid takes its grid points along, but the points themselves stay in the
  // project.
  delete grid;
  EXPECT_TRUE(g_grids->IsEmpty());
  EXPECT_TRUE(g_objects->IsEmpty());
  EXPECT_TRUE(a->objectCoords.IsEmpty());
  EXPECT_EQ(g_points->Count(), 1);
  EXPECT_EQ(host.gridFills, 1);
  EXPECT_GE(host.objectFills, 1);

  vGrid* again = new vGrid();
  Marked(again, photo, 0, 0, 0.3, 0.3);
  project.Reset();
  EXPECT_TRUE(g_grids->IsEmpty());
  EXPECT_TRUE(g_points->IsEmpty());
}

}  // namespace

}  // namespace grid_test
