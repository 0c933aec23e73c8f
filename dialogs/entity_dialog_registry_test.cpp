/*
 * Checks how the registry chooses an opener, using small entity classes that forward
 * ShowProperties to the installed host as the model's entities do. It also checks that destroying
 * the registry uninstalls it.
 */
#include "dialogs/entity_dialog_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_entity.h"

namespace entity_dialog_registry_test {

namespace {

// Entities as the model's own call their host from ShowProperties.
class Shape : public vModelEntity {
 public:
  void ShowProperties() override {
    if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
  }
  void Select(int32_t) override {}
};
class Box : public Shape {};
class Ball : public Shape {};
class Lonely : public vModelEntity {
 public:
  void ShowProperties() override {
    if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
  }
  void Select(int32_t) override {}
};

TEST(EntityDialogRegistryTest, TheExactKindWinsThenTheFirstBaseKind) {
  std::vector<std::string> opened;
  {
    vEntityDialogRegistry registry;
    // The base kind goes in first on purpose: a plain first-match search would then give the box
    // to "shape" instead of "box".
    registry.Register<Shape>([&](Shape&) { opened.push_back("shape"); });
    registry.Register<Box>([&](Box&) { opened.push_back("box"); });
    registry.Install();

    Box box;
    Ball ball;
    // Lonely derives straight from vModelEntity, so neither opener's type test accepts it.
    Lonely lonely;
    box.ShowProperties();
    ball.ShowProperties();
    lonely.ShowProperties();
    EXPECT_EQ(opened, (std::vector<std::string>{"box", "shape"}));
    EXPECT_FALSE(registry.CanShow(lonely));
  }
  // Gone with the registry: the model runs headless again.
  EXPECT_EQ(GetEntityDialogHost(), nullptr);
  Box box;
  box.ShowProperties();
  // Still the two entries from before: without a host the call opens nothing.
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace

}  // namespace entity_dialog_registry_test
