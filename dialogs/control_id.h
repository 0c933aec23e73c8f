#pragma once
// Every control of a dialog carries its design id as its object name (the
// decimal number), so dialogs, their data exchange and the tests find a
// control by the same id the program has always used for it.

#include <QString>
#include <QWidget>

// Ids shared by many dialogs: the standard buttons and the wizard buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 9;
inline constexpr int kIdWizardBack = 12323;
inline constexpr int kIdWizardNext = 12324;
inline constexpr int kIdWizardFinish = 12325;

inline QString ControlName(int id) { return QString::number(id); }

// Names the widget with its id and returns it, so a control can be made,
// named and placed in one expression.
template <typename T>
T* WithId(T* widget, int id) {
  widget->setObjectName(ControlName(id));
  return widget;
}

// The control with that id anywhere below root, or null (also when it is of
// another kind).
template <typename T = QWidget>
T* FindControl(const QWidget* root, int id) {
  return root ? root->findChild<T*>(ControlName(id)) : nullptr;
}

// The id a control carries, or 0 when its name is not an id.
int ControlId(const QWidget* widget);
