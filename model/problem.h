#pragma once
// A problem record: why a calculation or an export cannot do what it should.
// The checks of photos, lines, curves, the rule functions and the export
// checks make them; the dialogs list them and the statistics report writes
// each with its English message. The list that holds a record owns it.

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/linked_list.h"

class vEdge;
class vFace;
class vPhoto;

class vProblem {
 public:
  static constexpr int32_t kLastKind = 45;

  vProblem(int32_t kind, vPhoto* photo, int32_t number);
  // Kinds 27 and 45: a focal length computed from the axes.
  vProblem(int32_t kind, vPhoto* photo, double value);
  // Kind 41: a texture cut from an image that is not located.
  vProblem(int32_t kind, vPhoto* photo, std::string name1);
  // Face and line kinds: the photo is the last one that shows both, else the
  // first one that shows either, else none.
  vProblem(int32_t kind, vFace* face, vEdge* line);
  // Kinds 43 and 44.
  vProblem(int32_t kind, int32_t number, std::string name1);
  // Kinds 38, 39, 40 and 42.
  vProblem(int32_t kind, std::string name1, std::string name2);
  vProblem(const vProblem&) = default;
  vProblem& operator=(const vProblem&) = default;
  virtual ~vProblem() = default;

  // The English message on one line, prefixed by "Photo N: " when the record
  // belongs to a photo.
  void Write(std::ostream& out) const;

  int32_t kind = 0;
  vPhoto* photo = nullptr;
  vFace* face = nullptr;
  vEdge* line = nullptr;
  int32_t number = 0;
  double value = 0.0;
  std::string name1;
  std::string name2;
};

// The records raised by the rule functions during the last calculation; the
// calculation dialog deletes them when it closes.
extern vLinkedList<vProblem> g_ruleProblems;

// Deletes every record of a list of problems and empties it.
void DeleteProblems(vLinkedList<vProblem>& list);
