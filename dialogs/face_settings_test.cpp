/*
 * Checks the Face dialog's values without a window: each test builds a face in the fixture's
 * project, makes settings from it, changes them and commits. The results are read from the face,
 * the constraints and the project's lists, and from the host's log where hints matter. Settings
 * copy the face when constructed, so a test that commits twice makes a fresh object for each
 * round.
 */
#include "dialogs/face_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/library_material.h"
#include "model/project.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "testing/line_dialog_project.h"
#include "testing/scripted_person.h"

namespace face_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class FaceSettingsTest : public ::testing::Test, public tsy::testing::LineDialogProject {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(FaceSettingsTest, OnlyAFourCornerFaceMayBeARectangleWhichMakesItPlanar) {
  struct Case {
    std::vector<int> corners;
    bool enabled;
    const char* points;
  };
  // Each case pairs a corner count with the expected enabling and text. Neither face joins a
  // constraint, so both constraint boxes must be disabled as well.
  const Case cases[] = {{{0, 1, 2}, false, "3 points"}, {{0, 1, 2, 3}, true, "4 points"}};
  for (const Case& c : cases) {
    vFace* face = Face(c.corners);
    face->planar = 0;
    vFaceSettings settings(*face);
    EXPECT_EQ(settings.RectangleEnabled(), c.enabled);
    EXPECT_EQ(settings.pointsText, c.points);
    EXPECT_FALSE(settings.CoplanarEnabled());
    EXPECT_FALSE(settings.ParallelEnabled());
  }

  vFace* face = Face({0, 1, 2, 3});
  // Cleared first, so that planar can become 1 only through SetRectangle.
  face->planar = 0;
  vFaceSettings settings(*face);
  settings.SetRectangle(1);
  EXPECT_EQ(settings.planar, 1);
  settings.SetRectangle(0);
  EXPECT_EQ(settings.planar, 1);  // clearing it again leaves the face planar
  settings.SetRectangle(1);
  settings.Commit(host);
  EXPECT_EQ(face->rectangular, 1);
  EXPECT_EQ(face->planar, 1);
}

TEST_F(FaceSettingsTest, WritesPlanesAndSendsTheMaterialsHint) {
  vFace* face = Face({0, 1, 2, 3});
  // Kinds 5 and 6 read as entries 2 and 3, and entry 1 is written back as kind 4. The local plane
  // is left alone and must survive the trip from kind to entry and back.
  face->globalPlaneKind = 5;
  face->localPlaneKind = 6;
  vFaceSettings settings(*face);
  EXPECT_EQ(settings.globalPlaneEntry, 2);
  EXPECT_EQ(settings.localPlaneEntry, 3);
  settings.globalPlaneEntry = 1;
  settings.Commit(host);
  EXPECT_EQ(face->globalPlaneKind, 4);
  EXPECT_EQ(face->localPlaneKind, 6);
  EXPECT_EQ(face->owner, box);
  // No constraint was deleted, so 902 is absent.
  EXPECT_EQ(host.log, (Strings{"modified", "917"}));
}

// Two objects and two materials of one name: an unchanged OK keeps the
// face where it is, and picking moves it to the very record picked.
TEST_F(FaceSettingsTest, OwnerAndMaterialAreTheRecordsPickedNotTheLastOfTheirName) {
  auto* twin = new vObject("Box");
  vLibraryMaterial* oak = AddMaterial("oak");
  auto* otherOak = new vLibraryMaterial("oak");
  // The library now reads oak, oak, and ash comes last, so the expected list below shows both the
  // sorting and the kept order of the two oaks.
  g_materials.AddTail(otherOak);
  vLibraryMaterial* ash = AddMaterial("ash");
  vFace* face = Face({0, 1, 2, 3});
  face->material = oak;

  vFaceSettings settings(*face);
  ASSERT_EQ(settings.Objects(), (std::vector<vObject*>{box, twin}));
  ASSERT_EQ(settings.Materials(), (std::vector<vLibraryMaterial*>{nullptr, ash, oak, otherOak}));
  EXPECT_EQ(settings.ObjectEntry(), 0);
  EXPECT_EQ(settings.MaterialEntry(), 2);
  settings.Commit(host);
  EXPECT_EQ(face->owner, box);
  EXPECT_EQ(face->material, oak);

  vFaceSettings moved(*face);
  moved.ChooseObject(1);
  // Entry 3 is the second oak, after the blank, ash and the face's own oak. A lookup by name could
  // not tell it from entry 2.
  moved.ChooseMaterial(3);
  moved.Commit(host);
  EXPECT_EQ(face->owner, twin);
  // The change of owner must show in both objects' face lists as well as in the face's pointer.
  EXPECT_TRUE(twin->faces.Contains(face));
  EXPECT_FALSE(box->faces.Contains(face));
  EXPECT_EQ(face->material, otherOak);

  // The blank entry takes the material away.
  vFaceSettings blank(*face);
  blank.ChooseMaterial(0);
  blank.Commit(host);
  EXPECT_EQ(face->material, nullptr);
  // Only the material was chosen this time, so the owner from the previous commit stays.
  EXPECT_EQ(face->owner, twin);
}

TEST_F(FaceSettingsTest, AClearedCoplanarBoxTakesTheFaceOutAndAnEmptiedConstraintGoes) {
  vFace* face = Face({0, 1, 2, 3});
  vFace* other = Face({0, 1, 2});
  vFace* third = Face({1, 2, 3});
  auto* plane = new vCoplanarConstraint();
  for (vFace* member : {face, other, third}) {
    plane->AddFace(member);
  }
  ASSERT_EQ(face->coplanar, plane);

  vFaceSettings kept(*face);
  EXPECT_TRUE(kept.CoplanarEnabled());
  EXPECT_EQ(kept.coplanar, 1);
  // A box left ticked must not disturb the membership.
  kept.Commit(host);
  EXPECT_EQ(face->coplanar, plane);

  vFaceSettings cleared(*face);
  cleared.coplanar = 0;
  cleared.Commit(host);
  EXPECT_EQ(face->coplanar, nullptr);
  // Three members less one leaves two, which is still enough for a coplanar constraint.
  EXPECT_EQ(plane->GetFaceCount(), 2);
  EXPECT_EQ(project.coplanarConstraints.Count(), 1);

  // Drops the entries of the two commits above, so that the last check sees one commit only.
  host.log.clear();
  // Taking out the second face leaves only third, so Commit deletes the constraint. From there
  // plane is a dangling pointer, and the checks look at the project's list and at third instead.
  vFaceSettings last(*other);
  last.coplanar = 0;
  last.Commit(host);
  EXPECT_EQ(project.coplanarConstraints.Count(), 0);
  EXPECT_EQ(third->coplanar, nullptr);
  // The hint for the deleted constraint comes between the modified mark and the materials hint.
  EXPECT_EQ(host.log, (Strings{"modified", "902", "917"}));
}

TEST_F(FaceSettingsTest, AClearedParallelBoxTakesTheFaceOutOfTheGroupsFaces) {
  vFace* face = Face({0, 1, 2, 3});
  auto* group = new vParallelConstraint();
  // Membership is just this list: the face holds no pointer to the group, and the settings find it
  // by searching the global constraints.
  group->faces.AddTail(face);
  vFaceSettings settings(*face);
  EXPECT_TRUE(settings.ParallelEnabled());
  EXPECT_EQ(settings.parallel, 1);
  settings.parallel = 0;
  settings.Commit(host);
  EXPECT_FALSE(group->faces.Contains(face));
}

}  // namespace

}  // namespace face_settings_test
