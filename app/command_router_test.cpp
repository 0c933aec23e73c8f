/*
 * Checks the order of the chain, the state that updates give, and how repeated or absent links are
 * treated. Recording targets append their name and the id to a shared log when a command runs, and
 * the tests compare that log with the link expected to answer. The chain sources refer to the
 * tests' own objects, so these must outlive the router's calls.
 */
#include "app/command_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace command_router_test {

namespace {

// A link of the chain that records which of its handlers ran.
class RecordingTarget : public vCommandTarget {
 public:
  RecordingTarget(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void Handle(int id) {
    // Running id 4 on the application logs "app:4", the form of the expected strings in the table.
    OnCommand(id, [this, id] { log_.push_back(name_ + ":" + std::to_string(id)); });
  }
  void UpdateEnabled(int id, bool enabled) {
    OnUpdate(id, [enabled](vCommandUI& ui) { ui.Enable(enabled); });
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// The log stands first because the targets keep a reference to it. The chain source captures this,
// so a copied Chain would still hand out the targets of the old one.
struct Chain {
  std::vector<std::string> log;
  RecordingTarget view{"view", log};
  RecordingTarget document{"document", log};
  RecordingTarget projectWindow{"window", log};
  RecordingTarget application{"app", log};
  RecordingTarget tool{"tool", log};
  RecordingTarget mainFrame{"frame", log};
  bool projectOpen = true;
  vCommandRouter router{&application};

  Chain() {
    router.SetChainSource([this] {
      vCommandChain chain;
      chain.application = &application;
      chain.mainFrame = &mainFrame;
      // The flag is read at each call, so a case can open or close the project without setting a
      // new source.
      if (projectOpen) {
        chain.view = &view;
        chain.document = &document;
        chain.projectWindow = &projectWindow;
        chain.tool = &tool;
      }
      return chain;
    });
    view.Handle(1);
    document.Handle(1);  // hidden behind the view
    document.Handle(2);
    projectWindow.Handle(3);
    application.Handle(4);
    tool.Handle(4);      // hidden behind the application
    tool.Handle(5);
    mainFrame.Handle(6);
    // 7: an update handler in the document, the handler in the tool.
    document.UpdateEnabled(7, false);
    // The document answers the update first, so id 7 shows as disabled; Execute does not look at
    // that state and still runs this handler.
    tool.Handle(7);
    // 8: an update handler but no command handler: the update decides.
    projectWindow.UpdateEnabled(8, true);
    // 9: nobody.
  }
};

TEST(CommandRouter, TheFirstLinkWithAHandlerRunsIt) {
  Chain chain;
  const struct {
    int id;
    bool projectOpen;
    const char* ranBy;  // empty: nobody
    bool enabled;
  } cases[] = {
      {1, true, "view:1", true},   {2, true, "document:2", true}, {3, true, "window:3", true},
      {4, true, "app:4", true},    {5, true, "tool:5", true},     {6, true, "frame:6", true},
      {7, true, "tool:7", false},  {8, true, "", true},           {9, true, "", false},
      // Without a project window only the application and the main frame
      // are asked: the tools' and the document's commands go disabled.
      {1, false, "", false},       {4, false, "app:4", true},     {5, false, "", false},
      {6, false, "frame:6", true}, {7, false, "", false},
  };
  for (const auto& c : cases) {
    chain.projectOpen = c.projectOpen;
    chain.log.clear();
    EXPECT_EQ(chain.router.IsEnabled(c.id), c.enabled) << c.id << " open " << c.projectOpen;
    EXPECT_TRUE(chain.log.empty()) << "an update ran a command";
    // An empty ranBy begins with its terminating zero, so Execute is then expected to return
    // false.
    EXPECT_EQ(chain.router.Execute(c.id), *c.ranBy != '\0') << c.id;
    EXPECT_EQ(chain.log, *c.ranBy ? std::vector<std::string>{c.ranBy} : std::vector<std::string>{})
        << c.id << " open " << c.projectOpen;
  }
}

TEST(CommandRouter, UpdateHandlersSetChecksAndRadioMarks) {
  std::vector<std::string> log;
  RecordingTarget app("app", log);
  app.Handle(32814);
  vCommandRouter router(&app);
  struct Marks : vCommandTarget {
    Marks() {
      OnUpdate(32814, [](vCommandUI& ui) { ui.SetRadio(true); });
      // One handler serves the whole range and tells the items apart by Id: 101 is checked, 102 is
      // not.
      OnUpdateRange(100, 102, [](vCommandUI& ui) { ui.SetCheck(ui.Id() == 101 ? 1 : 0); });
    }
  } marks;
  router.SetChainSource([&] {
    vCommandChain chain;
    chain.document = &marks;
    chain.application = &app;
    return chain;
  });
  const vCommandUI asInput = router.Update(32814);
  EXPECT_TRUE(asInput.Radio());
  EXPECT_TRUE(asInput.IsEnabled());
  EXPECT_EQ(router.Update(101).Check(), 1);
  EXPECT_EQ(router.Update(102).Check(), 0);
  // Without a chain source the application alone is asked.
  vCommandRouter bare(&app);
  EXPECT_TRUE(bare.Execute(32814));
  // Id 101 has only an update handler, and that in marks, which this router never asks.
  EXPECT_FALSE(bare.Execute(101));
}

// The application stands before the tool in the walk, so its handler runs at that link and the
// walk ends, leaving one log entry.
TEST(CommandRouter, ATargetInTwoLinksIsAskedOnce) {
  std::vector<std::string> log;
  RecordingTarget app("app", log);
  app.Handle(13);
  vCommandRouter router(&app);
  router.SetChainSource([&] {
    vCommandChain chain;
    chain.application = &app;
    chain.tool = &app;
    return chain;
  });
  EXPECT_TRUE(router.Execute(13));
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace

}  // namespace command_router_test
