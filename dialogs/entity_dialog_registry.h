#pragma once
// How the model's entities open their property dialogs without knowing any
// window: each dialog issue registers an opener for its entity kind, and
// the program installs the registry as the model's dialog host
// (InstallEntityDialogHost), so vPoint::ShowProperties and the rest end up
// in the right modal dialog.
//
//   registry.Register<vFace>([](vFace& face) { vFaceDialog(face).RunModal(); });
//
// An entity whose exact kind has an opener gets it; otherwise the first
// opener registered for one of its base kinds. An entity with none opens
// nothing (and the log says which kind). Curve traces, which are no model
// entities, register their openers with RegisterTrace in the same way.

#include <functional>
#include <typeindex>
#include <vector>

#include "model/model_hooks.h"

class vEntityDialogRegistry final : public vEntityDialogHost {
 public:
  vEntityDialogRegistry() = default;
  vEntityDialogRegistry(const vEntityDialogRegistry&) = delete;
  vEntityDialogRegistry& operator=(const vEntityDialogRegistry&) = delete;
  // Uninstalls itself when it is the installed host.
  ~vEntityDialogRegistry() override;

  template <typename Entity>
  void Register(std::function<void(Entity&)> open) {
    Add(typeid(Entity),
        [](vModelEntity& entity) { return dynamic_cast<Entity*>(&entity) != nullptr; },
        [open = std::move(open)](vModelEntity& entity) { open(dynamic_cast<Entity&>(entity)); });
  }

  template <typename Trace>
  void RegisterTrace(std::function<void(Trace&)> open) {
    traces_.push_back(TraceEntry{
        [](vCurveTrace& trace) { return dynamic_cast<Trace*>(&trace) != nullptr; },
        [open = std::move(open)](vCurveTrace& trace) { open(dynamic_cast<Trace&>(trace)); }});
  }

  // Whether an opener would take the entity.
  bool CanShow(vModelEntity& entity) const;
  void ShowProperties(vModelEntity& entity) override;
  void ShowTraceProperties(vCurveTrace& trace) override;

  // Makes this the model's dialog host.
  void Install();

 private:
  struct Entry {
    std::type_index kind;
    std::function<bool(vModelEntity&)> matches;
    std::function<void(vModelEntity&)> open;
  };
  void Add(std::type_index kind, std::function<bool(vModelEntity&)> matches,
           std::function<void(vModelEntity&)> open);
  const Entry* Find(vModelEntity& entity) const;

  struct TraceEntry {
    std::function<bool(vCurveTrace&)> matches;
    std::function<void(vCurveTrace&)> open;
  };

  std::vector<Entry> entries_;
  std::vector<TraceEntry> traces_;
};
